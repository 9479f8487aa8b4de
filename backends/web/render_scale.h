// How much the browser build draws: stepped down a ladder while frames come slower than a
// playable rate (software WebGL, a weak phone) and back up once they come fast, judged over
// windows of a few seconds so that one slow frame changes nothing. Each rung names the share of
// the canvas's pixels the world is drawn at (the widgets and their text keep every pixel) and
// the world's detail at it (applyDrawingScale).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "backends/renderer.h"

namespace gw::web {

// One rung of the drawing scale's ladder.
struct DrawingRung {
    float pixels = 1.0f;       // share of the canvas's pixels along each side, for the world
    bool simpleWorld = false;  // the simpler world (see applyDrawingScale)
    int shadowEvery = 1;       // the sun's shadow map redrawn every n-th frame
    friend bool operator==(const DrawingRung&, const DrawingRung&) = default;
};

// From all of the detail down. First the world at fewer pixels in its full look (at half of
// them each way a phone's two device pixels per CSS pixel become one): under headless
// Chromium's software WebGL that is what pays, about a quarter of the frame at half the pixels,
// while the simpler world saves next to nothing there (measured on levels 1, 7, 12 and 14), so
// it comes after, for drivers where the pixels' shading is dear; last, the shadow map kept for
// a second frame (a moving machine's shadow may trail it by a frame there).
inline constexpr std::array<DrawingRung, 6> kDrawingRungs = {{
    {1.0f, false, 1},
    {0.8f, false, 1},
    {0.64f, false, 1},
    {0.5f, false, 1},
    {0.5f, true, 1},
    {0.5f, true, 2},
}};

class RenderScale {
public:
    struct Options {
        double windowSeconds = 2.0;
        double slowFps = 30;  // below: one rung down (30 frames a second is the playable rate)
        double fastFps = 45;  // above: one rung up, up to all of the detail
        // A longer wait between two frames (a hidden tab, a breakpoint) says nothing of the
        // drawing: the window starts again.
        double gapSeconds = 0.5;
        // A climb that the very next window undoes (the step up was too dear) is tried again
        // only after this many fast windows, twice as many after each such bounce, up to
        // maxHoldWindows; a climb that holds resets it.
        int holdWindows = 2;
        int maxHoldWindows = 32;
    };

    RenderScale() = default;
    explicit RenderScale(Options options) : options_(options) {}

    // The drawing stays whatever the frame rate: all of the detail at `pixels` 1 (or more),
    // below it that share of the pixels (at least the lowest rung's) in the simpler world.
    void pin(float pixels) {
        if (pixels >= 1.0f) {
            rung_ = kDrawingRungs.front();
        } else {
            rung_ = {std::max(pixels, kDrawingRungs.back().pixels), true, 1};
        }
        pinned_ = true;
    }
    // The share of the canvas's pixels the world is drawn at along each side.
    float scale() const { return rung_.pixels; }
    const DrawingRung& rung() const { return rung_; }

    // A frame shown at `now` seconds; true when the rung changed.
    bool frame(double now) {
        if (pinned_) return false;
        if (!started_ || now - last_ > options_.gapSeconds || now < last_) {
            started_ = true;
            windowStart_ = last_ = now;
            frames_ = 0;
            return false;
        }
        last_ = now;
        ++frames_;
        const double elapsed = now - windowStart_;
        if (elapsed < options_.windowSeconds) return false;
        const double fps = frames_ / elapsed;
        windowStart_ = now;
        frames_ = 0;
        const std::size_t before = index_;
        const bool judgingClimb = climbed_;
        climbed_ = false;
        if (fps < options_.slowFps) {
            index_ = std::min(index_ + 1, kDrawingRungs.size() - 1);
            if (judgingClimb) {
                wait_ = hold_;
                hold_ = std::min(options_.maxHoldWindows, hold_ * 2);
            }
        } else {
            if (judgingClimb) hold_ = options_.holdWindows;
            if (fps > options_.fastFps) {
                if (wait_ > 0) {
                    --wait_;
                } else if (index_ > 0) {
                    --index_;
                    climbed_ = true;
                }
            }
        }
        rung_ = kDrawingRungs[index_];
        return index_ != before;
    }

private:
    Options options_;
    DrawingRung rung_ = kDrawingRungs.front();
    std::size_t index_ = 0;
    bool pinned_ = false;
    bool started_ = false;
    double windowStart_ = 0, last_ = 0;
    int frames_ = 0;
    bool climbed_ = false;  // the last window climbed a rung: the next one judges the step
    int hold_ = options_.holdWindows;
    int wait_ = 0;  // fast windows still to wait out before the next climb
};

// The renderer's detail at a rung: all of it on the top rung, as the desktop draws; the world at
// the rung's share of the pixels; in the simpler world the simple shading, the minimap drawn every
// other frame and the terrain's fine tiles nearer the camera as the square of the pixels' share
// (the terrain's triangles cost a software renderer more than its pixels once the pixels are
// fewer); the shadow map as often as the rung says.
inline RenderOptions applyDrawingScale(RenderOptions o, const DrawingRung& rung) {
    o.terrainDetail = rung.simpleWorld ? std::clamp(rung.pixels * rung.pixels, 0.1f, 1.0f) : 1.0f;
    o.simpleShading = rung.simpleWorld;
    o.cameraTextureEvery = rung.simpleWorld ? 2 : 1;
    o.shadowEvery = std::max(1, rung.shadowEvery);
    o.worldScale = rung.pixels;
    return o;
}

}  // namespace gw::web
