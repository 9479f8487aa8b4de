// The launch scene: starts analytics, loads the main menu in the background behind the splash
// and lets the player's tap release it, with the app-open ad on top.
#pragma once

#include <memory>
#include <string>

#include "platform/objects.h"
#include "platform/scenes.h"

class SplashLoader : public gw::Component {
    GW_COMPONENT(SplashLoader)
public:
    // The running background load; empty until the load sequence starts it.
    std::shared_ptr<gw::AsyncLoad> asyncOperation;
    gw::Ref<gw::GameObject> tapToContinueBtn;
    gw::Ref<gw::GameObject> loadingTxt;

    static constexpr float kAnalyticsDelay = 3;
    static constexpr float kGameStartDelay = 12;
    // Real time, so a stopped clock cannot hold the splash for ever.
    static constexpr double kLoadDelayRealSeconds = 0.5;
    // A held-back load stops here until it is released.
    static constexpr float kLoadReadyProgress = 0.9f;

    void Start() override;

    void GaInitialize();
    void GameStart();
    void LoadScene(const std::string& sceneName);
    void TabToContinue();

    static void Describe(gw::ClassBuilder<SplashLoader>& c);

private:
    gw::Sequence LoadAsyncScene();

    std::string sceneName;
};
