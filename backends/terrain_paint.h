// The terrain's paint baked into one colour picture for drawing: the four paint layers
// (grass, dug earth, gravel, sand) blended by their weights, the coarse grain of the grass put
// in, and in alpha how strongly each texel shows the fine grain that the drawing adds. Two
// texels per weight cell, with every mipmap level, rebaked a rectangle of weights at a time.
// Knows nothing of OpenGL, so it is tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/terrain.h"

namespace gw {

// Four independent grains of value noise in the four channels of a square picture that tiles
// (RGBA, rows from the top): the terrain's grain and the fine grain the drawing adds.
std::vector<std::uint8_t> grainPixels(int size);

struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

class TerrainPaint {
public:
    static constexpr int kTexelsPerCell = 2;
    static constexpr int kGrainSize = 256;
    // The layers' colours where the terrain names none, and how strongly each shows the fine grain
    // (the drawn colour is colour * (1 + strength * (grain - 0.5))).
    static constexpr std::array<Vec3, 4> kLayerColours{
        Vec3{0.30f, 0.46f, 0.18f}, Vec3{0.40f, 0.27f, 0.16f}, Vec3{0.50f, 0.49f, 0.46f},
        Vec3{0.80f, 0.70f, 0.47f}};
    static constexpr std::array<float, 4> kFineGrain{0.5f, 0.6f, 0.9f, 0.3f};
    // The coarse grain of the grass: its colour * (0.85 + 0.3 * grain) at this many cycles of
    // the grain picture per metre.
    static constexpr float kCoarseGrainScale = 0.037f;

    TerrainPaint();

    // The whole picture for `data`'s weights (its size follows the weight map's).
    void bakeAll(const TerrainData& data);
    // Rebakes what weight cells `cells` (x columns, y rows) reach, mipmaps included; returns
    // the level-0 texels rebaked (clipped to the picture).
    TexelRect bake(const TerrainData& data, const DirtyRect& cells);

    int levels() const { return static_cast<int>(levels_.size()); }
    int width(int level) const;
    int height(int level) const;
    // RGBA rows of a level, row 0 at the weight map's row 0.
    const std::uint8_t* pixels(int level) const;
    std::array<std::uint8_t, 4> texel(int level, int x, int y) const;
    // The texels of `level` that a level-0 rectangle's change reaches.
    TexelRect atLevel(const TexelRect& r, int level) const;

private:
    struct Level {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    void bakeTexels(const AlphaBlock& weights, int blockX, int blockY, const TexelRect& r,
                    Vec3 size, int alphaW, int alphaH);
    void downsample(int level, const TexelRect& r);  // level from level - 1, r at `level`
    float coarseGrain(float x, float z) const;       // terrain-local metres

    std::vector<Level> levels_;
    std::array<Vec3, 4> colours_ = kLayerColours;  // the terrain's own, else kLayerColours
    std::vector<float> coarse_;  // the grain's channel 1, four times smaller (its level 2)
    int coarseSize_ = 0;
};

}  // namespace gw
