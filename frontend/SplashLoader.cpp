#include "frontend/SplashLoader.h"

#include <cstdio>

#include "ads/AdsManager.h"
#include "platform/engine.h"
#include "services/ads_sdk.h"
#include "services/analytics_sdk.h"

namespace {

void setActive(const gw::Ref<gw::GameObject>& ref, bool active) {
    if (auto* o = ref.get()) o->setActive(active);
}

}  // namespace

void SplashLoader::Start() {
    setActive(loadingTxt, true);
    setActive(tapToContinueBtn, false);
    // Both delays count from here, so analytics starts at 3 seconds, well before the load begins
    // at 12.
    Invoke("GaInitialize", kAnalyticsDelay);
    Invoke("GameStart", kGameStartDelay);
}

void SplashLoader::GaInitialize() {
    auto* analytics = engine().service<gw::AnalyticsSdk>();
    if (!analytics) return;
    analytics->initialize();
    // Every ad impression's revenue then reaches analytics without further game code.
    if (auto* ads = engine().service<gw::AdsSdk>()) analytics->subscribeToAdRevenue(*ads);
}

void SplashLoader::GameStart() {
    LoadScene("MainMenu");
}

void SplashLoader::LoadScene(const std::string& name) {
    // Kept in a field because the sequence reads it only after its half-second wait.
    sceneName = name;
    StartSequence(LoadAsyncScene());
}

gw::Sequence SplashLoader::LoadAsyncScene() {
    co_await gw::WaitRealSeconds(kLoadDelayRealSeconds);
    asyncOperation = engine().loadSceneAsync(sceneName);
    // An unknown scene has already been told on the log by the loader.
    if (!asyncOperation) co_return;
    // Set before the first wait, so the scene cannot appear by itself; progress then halts at 0.9
    // and isDone stays false until the tap.
    asyncOperation->allowSceneActivation = false;
    char progress[32];
    std::snprintf(progress, sizeof progress, "%g", static_cast<double>(asyncOperation->progress));
    engine().log(progress);
    // Hold the handle locally: a second run of this sequence may replace the field.
    const std::shared_ptr<gw::AsyncLoad> load = asyncOperation;
    // Checks once a frame. Setting the two objects again on later frames changes nothing, and the
    // loop ends once the released load is done.
    while (!load->isDone) {
        if (load->progress >= kLoadReadyProgress) {
            setActive(loadingTxt, false);
            setActive(tapToContinueBtn, true);
        }
        co_await gw::NextFrame();
    }
}

void SplashLoader::TabToContinue() {
    // Before the load has begun the handle is empty and a call here releases nothing.
    if (asyncOperation) asyncOperation->allowSceneActivation = true;
    if (auto* ads = AdsManager::instance.get()) ads->ShowAdIfReady();
}

void SplashLoader::Describe(gw::ClassBuilder<SplashLoader>& c) {
    GW_FIELD(c, tapToContinueBtn);
    GW_FIELD(c, loadingTxt);
    c.op("GaInitialize", &SplashLoader::GaInitialize);
    c.op("GameStart", &SplashLoader::GameStart);
    c.op("LoadScene", &SplashLoader::LoadScene);
    c.op("TabToContinue", &SplashLoader::TabToContinue);
}
