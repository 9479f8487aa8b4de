// How much of the canvas's pixels the browser build draws: lowered step by step while frames come
// slower than a playable rate (software WebGL, a weak phone) and raised again once they come
// fast, judged over windows of a few seconds so that one slow frame changes nothing. The
// renderer's detail follows the scale (applyDrawingScale).
#pragma once

#include <algorithm>

#include "backends/renderer.h"

namespace gw::web {

class RenderScale {
public:
    struct Options {
        double windowSeconds = 2.0;
        double slowFps = 30;  // below: fewer pixels (30 frames a second is the playable rate)
        double fastFps = 45;  // above: more pixels, up to all of them
        float down = 0.8f;
        float up = 1.25f;
        float minimum = 0.5f;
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

    // The scale stays at `s` (clamped to the allowed range) whatever the frame rate.
    void pin(float s) {
        scale_ = std::clamp(s, options_.minimum, 1.0f);
        pinned_ = true;
    }
    float scale() const { return scale_; }

    // A frame shown at `now` seconds; true when the scale changed.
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
        const float before = scale_;
        const bool judgingClimb = climbed_;
        climbed_ = false;
        if (fps < options_.slowFps) {
            scale_ = std::max(options_.minimum, scale_ * options_.down);
            if (judgingClimb) {
                wait_ = hold_;
                hold_ = std::min(options_.maxHoldWindows, hold_ * 2);
            }
        } else {
            if (judgingClimb) hold_ = options_.holdWindows;
            if (fps > options_.fastFps) {
                if (wait_ > 0) {
                    --wait_;
                } else if (scale_ < 1.0f) {
                    scale_ = std::min(1.0f, scale_ * options_.up);
                    climbed_ = true;
                }
            }
        }
        return scale_ != before;
    }

private:
    Options options_;
    float scale_ = 1.0f;
    bool pinned_ = false;
    bool started_ = false;
    double windowStart_ = 0, last_ = 0;
    int frames_ = 0;
    bool climbed_ = false;  // the last window raised the scale: the next one judges the step
    int hold_ = options_.holdWindows;
    int wait_ = 0;  // fast windows still to wait out before the next climb
};

// The renderer's detail at drawing scale `scale`: all of it while every pixel is drawn; below,
// the simple shading and the minimap drawn every other frame, and the terrain's fine tiles
// nearer the camera as the square of the scale (the terrain's triangles cost a software
// renderer more than its pixels once the pixels are fewer).
inline RenderOptions applyDrawingScale(RenderOptions o, float scale) {
    const bool low = scale < 1.0f;
    o.terrainDetail = std::clamp(scale * scale, 0.1f, 1.0f);
    o.simpleShading = low;
    o.cameraTextureEvery = low ? 2 : 1;
    return o;
}

}  // namespace gw::web
