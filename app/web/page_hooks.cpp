// Functions the page and the browser tests call through Module.ccall: the frame counter, and
// read-outs of what is on screen (the active scene, a widget's place, the player's vehicle), plus
// the store and a level start as level selection does it. They only read, or write what a
// player could write through the menus, so they stay in every build of the page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/web/web_game.h"
#include "core/LevelTable.h"
#include "frontend/LevelShortcut.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

// Each read-out returns text that stays valid until the next call of the same kind.
const char* keep(std::string& slot, std::string text) {
    slot = std::move(text);
    return slot.c_str();
}

std::string numbers(std::initializer_list<float> values) {
    std::string out;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, "%s%.4f", out.empty() ? "" : " ", static_cast<double>(v));
        out += buf;
    }
    return out;
}

}  // namespace

// Frames the game has run since the page started (the page's fps read-out counts these).
extern "C" int gw_frames() {
    WebGame* g = webGame();
    return g ? static_cast<int>(g->loop.frames()) : 0;
}

extern "C" const char* gw_test_scene() {
    static std::string slot;
    WebGame* g = webGame();
    return keep(slot, g ? g->engine.activeSceneName() : "");
}

extern "C" int gw_test_store_int(const char* key) {
    WebGame* g = webGame();
    return g ? g->engine.store().getInt(key) : 0;
}

extern "C" void gw_test_set_store_int(const char* key, int value) {
    if (WebGame* g = webGame()) g->engine.store().setInt(key, value);
}

// The active widget named `name` as "left top width height", fractions of the canvas measured
// from its top left (as the page's touch coordinates are); empty when no such widget is shown.
extern "C" const char* gw_test_widget(const char* name) {
    static std::string slot;
    WebGame* g = webGame();
    if (!g) return keep(slot, "");
    gw::GameObject* o = g->engine.find(name);
    gw::RectTransform* rt = o ? o->getComponent<gw::RectTransform>() : nullptr;
    const float sw = static_cast<float>(g->engine.device().screenWidth());
    const float sh = static_cast<float>(g->engine.device().screenHeight());
    if (!rt || !o->activeInHierarchy() || sw <= 0 || sh <= 0) return keep(slot, "");
    const gw::Rect r = rt->screenRect();
    return keep(slot, numbers({r.x / sw, 1 - (r.y + r.height) / sh, r.width / sw, r.height / sh}));
}

// The player's vehicle as "x y z heading": its world position and the compass heading of its
// front in degrees (0 along +z, 90 along +x); empty outside a level.
extern "C" const char* gw_test_player() {
    static std::string slot;
    WebGame* g = webGame();
    gw::GameObject* o = g ? g->engine.findWithTag("NewPlayer") : nullptr;
    if (!o) return keep(slot, "");
    const gw::Vec3 p = o->transform().position();
    const gw::Vec3 f = o->transform().forward();
    const float heading = std::atan2(f.x, f.z) * 57.29578f;
    return keep(slot, numbers({p.x, p.y, p.z, heading}));
}

extern "C" const char* gw_test_store_string(const char* key) {
    static std::string slot;
    WebGame* g = webGame();
    return keep(slot, g ? g->engine.store().getString(key) : "");
}

// A named input axis as the game reads it (-1 to 1): the sticks', the steering's.
extern "C" float gw_test_axis(const char* name) {
    WebGame* g = webGame();
    return g ? g->engine.input().axis(name) : 0.0f;
}

// The tilt the game reads, in g along the screen's width.
extern "C" float gw_test_tilt() {
    WebGame* g = webGame();
    return g ? g->engine.input().tiltX() : 0.0f;
}

// Starts level `level` (1 to the last) of career mode, or of rain mode when `rain` is not 0, as
// level selection leaves it; false for a level number out of range.
extern "C" int gw_test_play_level(int level, int rain) {
    WebGame* g = webGame();
    if (!g || !levels::table().isLevel(level)) return 0;
    levelshortcut::SaveAsChosen(g->engine.store(), level, rain != 0);
    g->engine.loadScene(4);
    return 1;
}

// Switches the renderer's passes, for measuring what each costs; `passes` holds a bit for each
// pass drawn: 1 the world, 2 the sun's shadow map, 4 the widgets, 8 the terrain, 16 the meshes,
// 32 the sky, 64 the cameras drawing into textures (the minimap). Every pass is on when the page
// starts (127).
extern "C" void gw_test_render_passes(int passes) {
    WebGame* g = webGame();
    if (!g || !g->presenter) return;
    gw::RenderOptions o = g->presenter->renderer().options();
    o.world = (passes & 1) != 0;
    o.shadows = (passes & 2) != 0;
    o.widgets = (passes & 4) != 0;
    o.terrain = (passes & 8) != 0;
    o.meshes = (passes & 16) != 0;
    o.sky = (passes & 32) != 0;
    o.cameraTextures = (passes & 64) != 0;
    g->presenter->renderer().setOptions(o);
}

// What the renderer drew in its last frame: "meshes tiles particles terrain-triangles
// widget-draws".
extern "C" const char* gw_test_render_stats() {
    static std::string slot;
    WebGame* g = webGame();
    if (!g || !g->presenter) return keep(slot, "");
    const gw::RenderStats& s = g->presenter->renderer().stats();
    return keep(slot, std::to_string(s.meshes) + " " + std::to_string(s.tilesDrawn) + " " +
                          std::to_string(s.particles) + " " + std::to_string(s.terrainTriangles) +
                          " " + std::to_string(s.widgetDraws));
}

// The game's clock in seconds: it stands still while the game is paused.
extern "C" double gw_test_game_time() {
    WebGame* g = webGame();
    return g ? g->engine.time().time : 0.0;
}

// 1 while the game's sound is silenced (it lost the focus).
extern "C" int gw_test_sound_silenced() {
    WebGame* g = webGame();
    return g && g->audio && g->audio->silenced() ? 1 : 0;
}

// 1 while a full-screen stand-in ad covers the game (taps then reach the ad, not the game).
extern "C" int gw_test_ad_on_screen() {
    WebGame* g = webGame();
    return g && g->services && g->services->ads().adOnScreen() ? 1 : 0;
}

// The share of the canvas's pixels the world is drawn at now (1 all; lower while frames are
// slow); the widgets keep every pixel.
extern "C" float gw_render_scale() {
    WebGame* g = webGame();
    return g ? g->scale.scale() : 1.0f;
}

// The renderer's detail as a rung of the drawing scale would set it (simple shading 1 or 0, the
// terrain's detail 0.1 to 1, the shadow map redrawn every n-th frame), for measuring what each
// saves; the next change of the drawing scale sets it again.
extern "C" void gw_test_render_detail(int simpleShading, float terrainDetail, int shadowEvery) {
    WebGame* g = webGame();
    if (!g || !g->presenter) return;
    gw::RenderOptions o = g->presenter->renderer().options();
    o.simpleShading = simpleShading != 0;
    o.terrainDetail = terrainDetail;
    o.shadowEvery = std::clamp(shadowEvery, 1, 8);
    g->presenter->renderer().setOptions(o);
}

// The renderer's detail now: "simple-shading terrain-detail shadow-every" (as
// gw_test_render_detail takes them).
extern "C" const char* gw_test_render_detail_now() {
    static std::string slot;
    WebGame* g = webGame();
    if (!g || !g->presenter) return keep(slot, "");
    const gw::RenderOptions& o = g->presenter->renderer().options();
    char text[64];
    std::snprintf(text, sizeof text, "%d %.2f %d", o.simpleShading ? 1 : 0,
                  static_cast<double>(o.terrainDetail), o.shadowEvery);
    return keep(slot, text);
}

// The world drawn at this share of the canvas's pixels along each side (as a rung of the drawing
// scale sets it), for measuring what the pixels cost; the next change of the drawing scale sets
// it again.
extern "C" void gw_test_world_scale(float share) {
    WebGame* g = webGame();
    if (!g || !g->presenter) return;
    gw::RenderOptions o = g->presenter->renderer().options();
    o.worldScale = share;
    g->presenter->renderer().setOptions(o);
}

// Times the renderer's passes (each ends with a finish, which costs a little) while `on`.
extern "C" void gw_test_time_passes(int on) {
    WebGame* g = webGame();
    if (!g || !g->presenter) return;
    gw::RenderOptions o = g->presenter->renderer().options();
    o.timePasses = on != 0;
    g->presenter->renderer().setOptions(o);
}

// The last frame's passes: "name draws ms" for each, then "frame ms" (the times only while the
// passes are timed).
extern "C" const char* gw_test_render_pass_stats() {
    static std::string slot;
    WebGame* g = webGame();
    if (!g || !g->presenter) return keep(slot, "");
    const gw::RenderStats& s = g->presenter->renderer().stats();
    std::string out;
    char text[64];
    for (std::size_t k = 0; k < gw::kPassCount; ++k) {
        std::snprintf(text, sizeof text, "%s %d %.2f ", gw::kPassNames[k], s.passes[k].draws,
                      s.passes[k].ms);
        out += text;
    }
    std::snprintf(text, sizeof text, "frame %.2f", s.frameMs);
    return keep(slot, out + text);
}
