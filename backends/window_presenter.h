// The game on screen: a window, the renderer drawing the engine's world into it, the body poses
// the drawing interpolates, and pictures of it on request. Used by `groundworks play` (the
// window's size is the device's screen) and by `groundworks run --window` (the picture has the
// device's screen size whatever the window's, so a script's screenshots do not depend on it).
#pragma once

#include <memory>
#include <string>

#include "backends/frame_stats.h"
#include "backends/gl_objects.h"
#include "backends/png_file.h"
#include "backends/pose_history.h"
#include "backends/renderer.h"
#include "backends/sdl_window.h"
#include "backends/ui_painter.h"
#include "backends/ui_quad_painter.h"

namespace gw {

class Engine;

struct PresenterOptions {
    WindowOptions window;
    // Draw into a picture of the device's screen size and show it scaled in the window.
    bool offscreen = false;
    // Offscreen only: draw at most this often in real time (0 every frame); screenshots always
    // draw.
    double minSecondsBetweenDraws = 0;
    // Print a line on the frame rate and the passes' times (some frames' passes timed) every
    // two seconds (`play --stats`).
    bool stats = false;
};

class WindowPresenter {
public:
    // Opens the window and builds the renderer; the poses follow the engine from now on. Null
    // with `error` set when there is no display or no suitable OpenGL.
    static std::unique_ptr<WindowPresenter> open(Engine& engine, const PresenterOptions& options,
                                                 std::string& error);
    ~WindowPresenter();

    // After each engine frame: keeps the pose history right and, when due, draws and shows.
    // Window events are the caller's to pump (window().pumpEvents()), before the frame.
    void frameDone(Engine& engine);
    // Draws the current frame and shows it.
    void draw(Engine& engine);
    // Draws the current frame (without the widget pass unless `widgets`) and writes it as PNG.
    bool screenshot(Engine& engine, const std::string& path, bool widgets, std::string& error);
    // The last drawn picture, read back.
    Picture picture();

    SdlWindow& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    PoseHistory& poses() { return *poses_; }
    // Replaces the widget pass's painter (not owned; null restores the simple one).
    void setUiPainter(UiPainter* painter);

private:
    WindowPresenter() = default;
    void drawPicture(Engine& engine);
    void warmUp();

    PresenterOptions options_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PoseHistory> poses_;
    QuadUiPainter defaultPainter_;  // the default painter
    gl::RenderTarget picture_;
    int pictureW_ = 0, pictureH_ = 0;
    double lastDraw_ = -1;
    double lastDrawCost_ = 0;
    FrameStatsReport report_;
    double lastShown_ = -1;  // when the last frame was shown, for the report
    long long drawn_ = 0;
    [[maybe_unused]] bool warmedUp_ = false;  // not in the browser build (see draw)
};

}  // namespace gw
