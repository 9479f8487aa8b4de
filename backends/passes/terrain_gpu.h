// The terrain's copy on the GPU: every tile's vertices in one store, the paint baked into one
// texture, both brought up to date with the terrain's edits tile by tile and rectangle by
// rectangle, and the visible tiles drawn in one call at their levels of detail.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/render_math.h"
#include "backends/renderer.h"
#include "backends/terrain_paint.h"
#include "backends/terrain_tiles.h"

namespace gw {

class TerrainGpu {
public:
    TerrainGpu() = default;
    TerrainGpu(const TerrainGpu&) = delete;
    TerrainGpu& operator=(const TerrainGpu&) = delete;
    ~TerrainGpu();

    void sync(const std::shared_ptr<TerrainData>& shared, RenderStats& stats);

    // How coarse a tile may be drawn: its level's error (TerrainTiling::levelErrors) seen from
    // the eye may cover at most `maxPixels` pixels on screen.
    struct Lod {
        float pixelsPerMetre = 1;   // a metre one metre from the eye (or anywhere, orthographic)
        bool orthographic = false;  // the distance does not shrink an error
        float maxPixels = 1;
        // Tiles nearer than this to the eye, or inside `shadowBox`, are near: they get the
        // fine grain and the sun's shadow, the others only their paint.
        float nearReach = 0;
        const Frustum* shadowBox = nullptr;
    };
    // Picks the visible tiles, each one's level and whether it is near.
    void select(const Frustum& frustum, Vec3 corner, Vec3 eye, const Lod& lod);
    // Draws the near or the far tiles selected in one draw, nearest first, so nearer ground
    // hides farther ground before shading (a software renderer pays dearly for each draw call).
    // A skirt hangs only where the neighbour is drawn at another level or not at all. Returns
    // the triangles drawn.
    int drawGroup(bool near, RenderStats* stats);
    // The level select chose for tile `t` last time, -1 when it is not drawn (for tests).
    int levelOf(int t) const;

    // The baked paint (TerrainPaint), over the terrain from its corner, clamped.
    GLuint paint() const { return paintTexture_.id(); }
    bool ready() const { return tiling_ != nullptr; }

private:
    struct Tile {
        float minY = 0, maxY = 0;
        std::array<float, TerrainTiling::kLevels> errors{};
    };
    struct TileDraw {
        int tile = 0, level = 0;
        bool near = false;
        bool operator==(const TileDraw&) const = default;
    };
    // The index list of one group of a view's tiles at their levels, kept while the same tiles
    // are drawn the same way (the screen's view and the minimap's keep theirs).
    struct IndexSlot {
        GLuint ibo = 0;
        std::size_t count = 0;
        std::vector<TileDraw> tiles;  // every tile of the view, nearest first
        bool near = false;            // the group listed
        std::uint64_t used = 0;
        std::uint64_t version = 0;  // of the vertex store the list indexes
    };

    void appendList(const std::vector<std::uint32_t>& list, std::uint32_t base);
    const IndexSlot& indicesFor(bool near);
    void rebuildAll(const TerrainData& data, RenderStats& stats);
    void buildVertices(const TerrainData& data, int t, Tile& tile);
    void uploadTile(const TerrainData& data, int t);
    void uploadWeights(const TerrainData& data, const DirtyRect& cells);

    std::weak_ptr<const TerrainData> drawn_;
    std::uint64_t layout_ = 0;
    std::uint64_t serial_ = 0;
    std::unique_ptr<TerrainTiling> tiling_;
    std::vector<Tile> tiles_;
    std::vector<TerrainVertex> scratch_;
    gl::Mesh vertices_;
    std::uint64_t storeVersion_ = 0;
    struct Visible {
        float distance;  // of the tile's middle from the eye
        TileDraw draw;
    };
    std::vector<Visible> visible_;
    std::vector<TileDraw> drawnTiles_;
    std::array<std::vector<std::uint32_t>, TerrainTiling::kLevels> lodGrid_;
    std::array<std::array<std::vector<std::uint32_t>, 4>, TerrainTiling::kLevels> lodSkirts_;
    std::vector<int> levelOf_;  // each tile's level in the list being built, -1 not drawn
    std::array<IndexSlot, 4> slots_;
    std::uint64_t clock_ = 0;
    std::vector<std::uint32_t> scratchIndices_;
    TerrainPaint paint_;
    gl::Texture paintTexture_;
    int alphaW_ = 0, alphaH_ = 0;
};

}  // namespace gw
