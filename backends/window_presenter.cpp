// Window, renderer and pictures together.
#include "backends/window_presenter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/device.h"
#include "platform/engine.h"

namespace gw {

namespace {
// Performance counter ticks divided by ticks per second. The zero point is arbitrary, so only the
// difference between two calls means anything.
double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::open(Engine& engine,
                                                       const PresenterOptions& options,
                                                       std::string& error) {
    // The constructor is private, which rules out std::make_unique here. From now on p owns
    // whatever has been built, so an early return releases it.
    std::unique_ptr<WindowPresenter> p(new WindowPresenter);
    p->options_ = options;
    p->window_ = SdlWindow::open(options.window, error);
    if (!p->window_) return nullptr;
    // Comes after the window because creating GL objects needs the current context that the window
    // brings.
    p->renderer_ = Renderer::create(error);
    if (!p->renderer_) return nullptr;
    p->renderer_->setUiPainter(&p->defaultPainter_);
    p->poses_ = std::make_unique<PoseHistory>(engine);
    return p;
}

// Members go in reverse order: GL objects before the window and its context.
WindowPresenter::~WindowPresenter() = default;

void WindowPresenter::setUiPainter(UiPainter* painter) {
    renderer_->setUiPainter(painter ? painter : &defaultPainter_);
}

void WindowPresenter::frameDone(Engine& engine) {
    // Runs ahead of the draw limit below, so the pose history also advances on frames that are not
    // drawn.
    poses_->frameDone();
    if (options_.offscreen && options_.minSecondsBetweenDraws > 0) {
        // Drawing takes at most about a quarter of the run's time, however slow the driver.
        const double now = seconds();
        const double wait = std::max(options_.minSecondsBetweenDraws, 3 * lastDrawCost_);
        // lastDraw_ starts at -1, so the first frame is drawn without waiting.
        if (lastDraw_ >= 0 && now - lastDraw_ < wait) return;
        lastDraw_ = now;
        draw(engine);
        // The cost covers the blit and the buffer swap as well as the rendering, since draw() does
        // all three.
        lastDrawCost_ = seconds() - now;
        return;
    }
    draw(engine);
}

void WindowPresenter::drawPicture(Engine& engine) {
    if (!options_.offscreen) {
        renderer_->render(engine, poses_.get(), 0, window_->pixelWidth(), window_->pixelHeight());
        return;
    }
    // At least one pixel each way, which also keeps the divisions by the picture's size in draw()
    // away from zero.
    const int w = std::max(1, engine.device().screenWidth());
    const int h = std::max(1, engine.device().screenHeight());
    // The target is rebuilt only when the device's screen size changes. The stored size starts at
    // 0 x 0, so the first call creates it.
    if (w != pictureW_ || h != pictureH_) {
        picture_.create(w, h, false);
        pictureW_ = w;
        pictureH_ = h;
    }
    renderer_->render(engine, poses_.get(), picture_.framebuffer(), w, h);
}

void WindowPresenter::draw(Engine& engine) {
    if (options_.stats) {
        // One frame in four has its passes timed; the frame rate counts them all.
        RenderOptions ro = renderer_->options();
        ro.timePasses = ++drawn_ % 4 == 0;
        renderer_->setOptions(ro);
    }
    drawPicture(engine);
    if (options_.offscreen) {
        // Shown whole and undistorted in the window.
        const int ww = window_->pixelWidth(), wh = window_->pixelHeight();
        const float s = std::min(static_cast<float>(ww) / static_cast<float>(pictureW_),
                                 static_cast<float>(wh) / static_cast<float>(pictureH_));
        const int dw = static_cast<int>(static_cast<float>(pictureW_) * s);
        const int dh = static_cast<int>(static_cast<float>(pictureH_) * s);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, ww, wh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer());
        glBlitFramebuffer(0, 0, pictureW_, pictureH_, (ww - dw) / 2, (wh - dh) / 2,
                          (ww - dw) / 2 + dw, (wh - dh) / 2 + dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    window_->swap();
    if (options_.stats) {
        const double now = seconds();
        if (lastShown_ >= 0)
            if (std::string line = report_.add(now - lastShown_, renderer_->stats()); !line.empty())
                std::fprintf(stderr, "%s\n", line.c_str());
        lastShown_ = now;
    }
#if !defined(__EMSCRIPTEN__)
    // Not in the browser: its canvas is shown only when the frame's callback returns, and the
    // page's main thread would stall for the warm-up's second while other tabs wait on it.
    if (!warmedUp_) {
        // The first picture is up: the driver compiles the world's programs while it shows.
        warmedUp_ = true;
        warmUp();
    }
#endif
}

void WindowPresenter::warmUp() {
    constexpr int kW = 64, kH = 36;
    if (!options_.offscreen) {
        // Into the window's back buffer (its own pixel format), which the next frame clears.
        renderer_->warmUp(0, kW, kH);
        return;
    }
    // Beside the picture, which keeps the frame just drawn.
    gl::RenderTarget scratch;
    scratch.create(kW, kH, false);
    renderer_->warmUp(scratch.framebuffer(), kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Picture WindowPresenter::picture() {
    if (options_.offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_.framebuffer());
        Picture p = readFramebuffer(pictureW_, pictureH_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return p;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readFramebuffer(window_->pixelWidth(), window_->pixelHeight());
}

bool WindowPresenter::screenshot(Engine& engine, const std::string& path, bool widgets,
                                 std::string& error) {
    RenderOptions o = renderer_->options();
    const RenderOptions saved = o;
    // The argument can only switch the widget pass off: if the current options already exclude
    // widgets, passing true does not bring them back.
    o.widgets = widgets && saved.widgets;
    renderer_->setOptions(o);
    drawPicture(engine);
    renderer_->setOptions(saved);
    // Read before the swap, because the back buffer's contents are undefined afterwards.
    // Offscreen, the pixels come from picture_ and the window keeps showing its last frame.
    Picture p = picture();
    if (!options_.offscreen) window_->swap();
    return writePng(path, p, error);
}

}  // namespace gw
