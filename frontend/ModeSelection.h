// The mode choice: career or rain, saved for the gameplay scene, then on to the level selection.
#pragma once

#include <string>

#include "platform/objects.h"
#include "platform/store.h"

class ModeSelection : public gw::Component {
    GW_COMPONENT(ModeSelection)
public:
    gw::Ref<gw::GameObject> loadingIngame;
    // Remote value, empty until read.
    std::string modeSel;

    static constexpr float kAdshowDelay = 3;
    static constexpr float kSceneChangeDelay = 4;
    static constexpr double kPlayDelay = 0.2;

    // The texts the two mode buttons pass.
    static constexpr const char* kCareerMode = "CareerMode";
    static constexpr const char* kRainyMode = "RainyMode";

    void Start() override;
    // What a mode button saves.
    static void SaveMode(gw::Store& store, const std::string& mode);

    void ValueGet();
    void Career(const std::string& Mode);
    void RainMode(const std::string& Mode);
    void Adshow();
    void SceneChange();
    void Back();
    void Play();
    void OtherGameIcon(const std::string& url);

    static void Describe(gw::ClassBuilder<ModeSelection>& c);

private:
    void ChooseMode(const std::string& mode);
    gw::Sequence PlayAfterDelay();
};
