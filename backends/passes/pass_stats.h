// What each pass of the renderer did in the last frame: its draw calls, the things it drew and,
// when the renderer times its passes, the milliseconds it took.
#pragma once

#include <array>
#include <cstddef>

namespace gw {

enum class PassId { Shadow, Terrain, Meshes, Sky, Water, Particles, Minimap, Widgets };
constexpr std::size_t kPassCount = 8;

constexpr std::array<const char*, kPassCount> kPassNames{
    "shadow", "terrain", "meshes", "sky", "water", "particles", "minimap", "widgets"};

inline const char* passName(PassId p) {
    return kPassNames[static_cast<std::size_t>(p)];
}

// What each pass may take of a 16.7 ms frame at 1280x720 on two software rasteriser threads;
// the rest of the frame (clearing, the game's own frame, presenting) is kFrameRestBudgetMs.
// A timed pass also pays about 0.2 ms for the finishing around it.
constexpr std::array<double, kPassCount> kPassBudgetMs{1.5, 6.0, 1.5, 1.0, 0.5, 0.7, 1.3, 2.5};
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kFrameRestBudgetMs = 1.7;

struct PassStats {
    int draws = 0;  // draw calls
    int items = 0;  // meshes, tiles, particles, quads: what the pass counts
    double ms = 0;  // wall time, finished on the GPU (only when passes are timed)
};

}  // namespace gw
