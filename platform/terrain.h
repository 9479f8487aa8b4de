// The scene's terrain: a square height map and texture-weight (splat) maps, edited by blocks.
//
// Heights are fractions 0..1 of the terrain's height range, stored [row along Z][column along X];
// a map of resolution R has R x R samples spread over the terrain's size, so sample (row, col)
// stands at corner + (col * sizeX / (R - 1), height * sizeY, row * sizeZ / (R - 1)). The corner
// stands at the terrain object's position.
//
// Block reads and writes touch only the block: a read of cells outside the map gives the
// nearest edge cell, a write drops the cells outside the map (a block at the far edge never
// reaches past it). Heights written outside 0..1 are clamped; weights are stored as written.
// The collider reads these same heights, so it sees every edit at once; the edited rectangles
// are kept as dirty for the renderer, and height listeners hear of each write as it is made.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace gw {

// Rows x columns of heights; at(row, col) with row along Z, col along X.
struct HeightBlock {
    int width = 0;              // columns
    int height = 0;             // rows
    std::vector<float> values;  // row-major

    HeightBlock() = default;
    HeightBlock(int w, int h, float fill = 0)
        : width(w < 0 ? 0 : w),
          height(h < 0 ? 0 : h),
          values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}
    float& at(int row, int col) { return values[static_cast<std::size_t>(row) * width + col]; }
    float at(int row, int col) const { return values[static_cast<std::size_t>(row) * width + col]; }
};

// Rows x columns x layers of weights; at(row, col, layer).
struct AlphaBlock {
    int width = 0;
    int height = 0;
    int layers = 0;
    std::vector<float> values;  // row-major, layers innermost

    AlphaBlock() = default;
    AlphaBlock(int w, int h, int l, float fill = 0)
        : width(w < 0 ? 0 : w),
          height(h < 0 ? 0 : h),
          layers(l < 0 ? 0 : l),
          values(static_cast<std::size_t>(width) * height * layers, fill) {}
    float& at(int row, int col, int layer) {
        return values[(static_cast<std::size_t>(row) * width + col) * layers + layer];
    }
    float at(int row, int col, int layer) const {
        return values[(static_cast<std::size_t>(row) * width + col) * layers + layer];
    }
};

// Cells edited since the renderer last looked; empty when width or height is 0.
struct DirtyRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    void add(int x0, int y0, int w, int h);
};

// One block write (or a whole-map reset) as the renderer reads it, in the order of edits.
struct TerrainEdit {
    std::uint64_t serial = 0;  // 1 for the data's first edit, then one more for each
    bool heights = true;       // heights, else texture weights (in alphamap cells)
    DirtyRect cells;
};

// Hears of every height block write as it is made, with the cells it wrote (never empty).
// The physics world drops contacts that rested on the old surface.
class HeightEditListener {
public:
    virtual void heightsEdited(const DirtyRect& cells) = 0;

protected:
    ~HeightEditListener() = default;
};

// The data of a terrain. Several terrains (and scenes) may share one, as a scene author would
// share one terrain asset: edits made through one are seen by all.
class TerrainData {
public:
    TerrainData() : TerrainData(33, Vec3{100, 20, 100}) {}
    TerrainData(int resolution, Vec3 size, int alphamapResolution = 16, int alphamapLayers = 2);

    // --- heights ---
    int heightmapResolution() const { return resolution_; }
    // Resets every height to 0; at least 2.
    void setHeightmapResolution(int resolution);
    // World units: x = width, y = height range, z = length.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    HeightBlock getHeights(int xBase, int yBase, int width, int height) const;
    void setHeights(int xBase, int yBase, const HeightBlock& block);
    float height(int row, int col) const;  // 0..1, clamped to the map
    // World height above the terrain's corner at a point of the plane, interpolated over the
    // cell's two triangles as the collider sees them; outside the map the edge value.
    float interpolatedHeight(float localX, float localZ) const;
    // Cubic metres between the terrain's floor and its surface: each sample stands for the
    // ground around it (the map's edge samples for half of that, its corners for a quarter), so
    // the sum over every block of a partition is the whole map's. A block's part off the map
    // counts nothing.
    double volume() const;
    double volume(int xBase, int yBase, int width, int height) const;
    // Cubic metres that one interior sample raised by the whole height range stands for.
    double sampleVolume() const;

    // --- texture weights ---
    // The colours the paint layers show, in layer order; the renderer's own for the layers
    // this leaves out.
    std::vector<Color> layerColors;
    // How wet the ground looks, 0 dry to 1 soaked: the renderer lets it mirror the sky where it
    // is seen at a grazing angle (its paint's darkening is the layer colours' to say).
    float wetness = 0;
    int alphamapWidth() const { return alphaWidth_; }
    int alphamapHeight() const { return alphaHeight_; }
    int alphamapLayers() const { return layers_; }
    // Resets every weight: layer 0 gets 1, the others 0.
    void setAlphamapLayout(int width, int height, int layers);
    AlphaBlock getAlphamaps(int x, int y, int width, int height) const;
    void setAlphamaps(int x, int y, const AlphaBlock& block);

    // --- for the renderer and the collider ---
    DirtyRect takeDirtyHeights();
    DirtyRect takeDirtyAlphamaps();
    const DirtyRect& dirtyHeights() const { return dirtyHeights_; }
    const DirtyRect& dirtyAlphamaps() const { return dirtyAlphas_; }
    // R x R fractions, row-major; stays at one address until the resolution changes.
    const float* heightSamples() const { return heights_.data(); }
    // Grows when the resolution or size changes (the collider then rebuilds its shape).
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    // The serial of the latest edit; 0 before any.
    std::uint64_t editSerial() const { return editSerial_; }
    // Appends to `out`, oldest first, every edit made after `serial`. False when some of them
    // are no longer kept (only the latest kEditJournal are): the reader then rereads the whole
    // map. Reading changes nothing, so any number of readers may follow the same data.
    bool editsSince(std::uint64_t serial, std::vector<TerrainEdit>& out) const;
    static constexpr std::size_t kEditJournal = 256;

    // A listener stays registered with this data until removed; a copy of the data has none.
    void addHeightListener(HeightEditListener* listener);
    void removeHeightListener(HeightEditListener* listener);

private:
    // Listeners belong to the object they registered with, not to its values.
    struct Listeners {
        std::vector<HeightEditListener*> list;
        Listeners() = default;
        Listeners(const Listeners&) {}
        Listeners& operator=(const Listeners&) { return *this; }
    };

    int resolution_ = 0;
    Vec3 size_;
    std::vector<float> heights_;
    int alphaWidth_ = 0, alphaHeight_ = 0, layers_ = 0;
    std::vector<float> alphas_;
    DirtyRect dirtyHeights_, dirtyAlphas_;
    std::uint64_t layoutVersion_ = 0;
    std::uint64_t editSerial_ = 0;
    std::deque<TerrainEdit> journal_;
    Listeners listeners_;

    void journal(bool heights, const DirtyRect& cells);
};

// The scene's single active terrain: while enabled it is the engine's Terrain service.
class Terrain : public Component {
    GW_COMPONENT(Terrain)
public:
    Terrain();
    explicit Terrain(std::shared_ptr<TerrainData> data);

    TerrainData& terrainData() const { return *data_; }
    const std::shared_ptr<TerrainData>& sharedData() const { return data_; }
    void setTerrainData(std::shared_ptr<TerrainData> data);

    // World height of the surface under (x, z) of a world position; the edge value outside.
    float sampleHeight(Vec3 worldPosition) const;
    // The corner's world position (the object's position).
    Vec3 position() const { return transform().position(); }

    // The active terrain of the engine, or null.
    static Terrain* active(const Engine& engine) { return engine.service<Terrain>(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<TerrainData> data_;
};

}  // namespace gw
