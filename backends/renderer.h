// The 3D renderer: draws an engine's world as it stands (terrain, mesh shapes, lights, shadows,
// particle effects, sky and fog, the minimap camera's picture) and then the widget pass, as a
// short list of passes (backends/passes/). It only reads the world. OpenGL ES 3.0 features
// only, so the browser build draws with it too.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "backends/passes/pass_stats.h"
#include "backends/ui_painter.h"

namespace gw {

class Engine;
class PoseHistory;

struct RenderOptions {
    bool world = true;    // false: clear only (the benchmark's floor)
    bool shadows = true;  // the sun's shadow map
    bool widgets = true;
    // Parts of the world pass, switched off only to measure what each costs.
    bool terrain = true;
    bool meshes = true;
    bool sky = true;
    bool cameraTextures = true;  // cameras that draw into textures (the minimap)
    // How closely the terrain's tiles follow the height map, 0.1 to 1: a tile is drawn as
    // coarse as keeps it within 1 / terrainDetail pixels of the full map on screen (the browser
    // build lowers it with its drawing scale while frames are slow).
    float terrainDetail = 1.0f;
    // The terrain and the meshes lit at their vertices, the terrain with one grain texture: a
    // lower quality tier for software drawing (the browser build while frames are slow).
    bool simpleShading = false;
    // Cameras that draw into textures (the minimap) draw every n-th frame (1: every frame).
    int cameraTextureEvery = 1;
    // The sun's shadow map redrawn every n-th frame (1: every frame); between, the last one is
    // used with the light's box it was drawn in, so only moving things' shadows lag.
    int shadowEvery = 1;
    // The world drawn at this share of the target's pixels along each side (0.25 to 1) into a
    // picture of its own, stretched over the target; the widgets are drawn over it at every
    // pixel, so text stays sharp while the world costs a fraction (the browser build on a
    // phone's dense screen).
    float worldScale = 1.0f;
    // Each pass ends with glFinish and its wall time goes to its statistics (the bench and
    // `play --stats`); the overlap of CPU and GPU work is lost meanwhile.
    bool timePasses = false;
};

struct RenderStats {
    int meshes = 0;            // mesh shapes drawn in the main view
    int tilesDrawn = 0;        // terrain tiles inside the view
    int terrainTriangles = 0;  // of those tiles, at their levels of detail
    int tilesRebuilt = 0;      // tiles re-uploaded this frame after height edits
    int weightUploads = 0;     // paint-weight rectangles uploaded this frame
    int particles = 0;
    int widgetDraws = 0;  // draw calls of the widget pass
    bool camera = false;  // a camera of the scene showed the world
    // By PassId. The minimap's drawing counts as the minimap's alone, not its inner passes'.
    std::array<PassStats, kPassCount> passes{};
    double frameMs = 0;  // the whole render call, timed with the passes
    const PassStats& pass(PassId p) const { return passes[static_cast<std::size_t>(p)]; }
};

class Renderer {
public:
    // Null with `error` set when a shader does not build on this driver. Needs a current context.
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into framebuffer `target` (0: the window) of width x height pixels. `poses` (may be
    // null) gives the interpolated body poses.
    void render(Engine& engine, const PoseHistory* poses, unsigned target, int width, int height);

    void setOptions(const RenderOptions& o) { options_ = o; }
    const RenderOptions& options() const { return options_; }
    // Draws a small world of one of everything it draws into `target` (width x height), which
    // the next frame's clear wipes, so the driver compiles its programs for their drawing
    // states now (while a launch screen shows) rather than at a level's first frame. Leaves no
    // trace in what the next frames draw.
    void warmUp(unsigned target, int width, int height);

    // The painter of the 2D pass; null draws no widgets. Not owned.
    void setUiPainter(UiPainter* painter) { painter_ = painter; }
    const RenderStats& stats() const { return stats_; }
    // The texture a camera with that target name renders into, 0 when none has yet.
    unsigned cameraTexture(const std::string& name) const;

    // Brings the terrain's GPU copy up to date with its edits now (render does this itself).
    void syncTerrain(Engine& engine);

    struct Impl;

private:
    Renderer();
    std::unique_ptr<Impl> impl_;
    RenderOptions options_;
    UiPainter* painter_ = nullptr;
    RenderStats stats_;
};

}  // namespace gw
