// The ad break: a full-screen panel shown for 0.8 s of real time before every interstitial,
// optionally followed by the MREC. Lives on the launch scene's persistent object.
#pragma once

#include "platform/objects.h"
#include "platform/session.h"

class AdShowInterstitial : public gw::Component {
    GW_COMPONENT(AdShowInterstitial)
public:
    // Part of the persistent object's own hierarchy, so it outlives the scene that asked.
    gw::Ref<gw::GameObject> adShowPanel;

    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Ref<AdShowInterstitial> instance;
    };
    // The ad-break host of this run; reads as empty before the launch scene started one.
    static constexpr gw::PerGame<&ClassWide::instance> instance{};

    void Start() override;

    // With `mrec`, the MREC follows the interstitial, or comes at once when none is ready.
    void Show_Interstitial(bool mrec);

    static constexpr double kPanelSeconds = 0.8;

    static void Describe(gw::ClassBuilder<AdShowInterstitial>& c);

private:
    gw::Sequence AdBreak(bool mrec);
};
