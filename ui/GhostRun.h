// Records the driven machine's path through a level and, when the settings ask for it, shows the
// level's best run beside the player as a translucent box moving through its saved poses. The
// box has no collider and nothing reads it: physics, rules and the log are as without it.
// The best run of each level is kept in the store under "ghost1".."ghost15".
#pragma once

#include <optional>
#include <string>

#include "platform/objects.h"
#include "platform/ui.h"
#include "ui/GhostTrack.h"

class GhostRun : public gw::Component {
    GW_COMPONENT(GhostRun)
public:
    // Shows the saved best run (the settings' `controls.ghost`); off: nothing is created.
    bool show = false;
    // Where the box is made, in the played level's scene.
    gw::Ref<gw::GameObject> parent;

    // The run just completed is the level's best: keep its recording.
    void SaveBest();
    // The box drawn for the best run (null when none is shown).
    gw::GameObject* ghost() const { return ghost_.get(); }
    const GhostTrack& recording() const { return recording_; }

    // "ghost3": level 3's best run.
    static std::string GhostKey(int level);
    // The box's size: about a site dumper's.
    static constexpr gw::Vec3 kSize{2.3f, 2.6f, 5.4f};
    static constexpr gw::Color kColor{0.35f, 0.8f, 1.0f, 0.5f};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<GhostRun>& c);

private:
    void ObjectiveShown(bool isActive, std::string text);
    void link(bool on);
    gw::GameObject* drivenVehicle() const;
    void loadBest();

    int level_ = 0;
    bool clockStarted_ = false;
    double startedAt_ = 0;
    bool done_ = false;
    GhostTrack recording_;
    std::optional<GhostTrack> best_;
    gw::Ref<gw::GameObject> ghost_;
};
