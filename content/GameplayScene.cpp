// Builds the gameplay scene. The order of the pieces is the order in which their components are
// enabled and started, and the game depends on it in two places:
// - the outcome manager is enabled before the HUD, so that the HUD's completion handler sees the
//   advanced level number (and wraps 16 back to 1 after the last level);
// - the level manager starts before the dialog buttons, so that its setup has run when they
//   look at its objects.
#include "content/GameplayScene.h"

#include "content/GameplayParts.h"
#include "content/SceneKit.h"
#include "core/EventManager.h"
#include "core/Game_EndStatus_Manager.h"
#include "platform/debug_log.h"
#include "platform/engine.h"
#include "platform/objects.h"

const SiteData& gameSiteData() {
    static const SiteData none;
    const SiteDataResult& r = shippedSiteData();
    return r.ok() ? r.data : none;
}

void buildGameplayScene(gw::Engine& e) {
    const SiteData& data = gameSiteData();
    GameplayObjects g;
    scenekit::object(e, "EventManager").addComponent<EventManager>();
    scenekit::soundManager(e, gameSounds());
    buildEnvironment(e, data, g);
    buildSites(e, data, g);
    buildVehicles(e, g);
    buildCameras(e, g);
    buildLevelManager(g);
    buildCutScene(e, g);
    scenekit::object(e, "GameManager").addComponent<Game_EndStatus_Manager>();
    buildHud(e, g);
    wireScene(g);
    buildLooks(e, g);
    buildSoilLedger(e, g);
}
