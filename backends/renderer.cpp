// The renderer's passes: terrain upkeep, the minimap camera, the sun's shadow map, sky, terrain,
// opaque then transparent meshes, particles and rain, then the widget pass.
#include "backends/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/pose_history.h"
#include "backends/render_math.h"
#include "backends/shaders.h"
#include "backends/shape_meshes.h"
#include "backends/terrain_tiles.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/physics.h"
#include "platform/terrain.h"
#include "platform/vehicle_kit.h"
#include "platform/visuals.h"

namespace gw {

namespace {

// The light's box is 2 * 40 = 80 units wide, so with 1024 texels one shadow texel covers about
// 0.08 units. A larger extent reaches farther but blurs the shadows unless the map grows with it.
constexpr int kShadowMapSize = 1024;
constexpr float kShadowHalfExtent = 40;
// Side in pixels of the square made for each camera that draws into a texture. Those views are
// built with an aspect of 1.0, so a target that is not square would need that argument changed
// too.
constexpr int kMinimapSize = 256;

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

// glUniform3f writes to the program in use, and `p` only supplies the location, so p.use() must
// come before this call. The same holds for setMat4.
void setVec3(gl::Program& p, const char* name, Vec3 v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}

// GL_FALSE means no transposing: Mat4 already stores its columns one after another, as OpenGL
// reads them.
void setMat4(gl::Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, m.data());
}

// The inverse transpose of the upper 3x3, for normals under non-uniform scale.
std::array<float, 9> normalMatrix(const Mat4& m) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A model flattened on one axis (a size of 0) has determinant 0. The floor keeps the division
    // below finite, so such a mesh gets large but finite numbers instead of infinities.
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    const float s = 1 / det;
    // Inverse transpose = cofactor matrix / det; column-major.
    return {A * s, B * s, C * s, D * s, E * s, F * s, G * s, H * s, I * s};
}

// Turns an integer into a repeatable number in [0, 1) by mixing its bits, then dividing the low 24
// by 2^24. A float holds 24 bits exactly, so the result cannot round up to 1. The same input gives
// the same number, which lets particles and raindrops keep their places from frame to frame with
// nothing stored.
float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

// These numbers reach the shaders as uPattern or as the last float of an instance, so the shader
// code has to agree with them. A value outside the enum falls through to 0, the same as no
// texture.
int patternOf(MaterialTexture t) {
    switch (t) {
        case MaterialTexture::None:
            return 0;
        case MaterialTexture::Treads:
            return 1;
        case MaterialTexture::Water:
            return 2;
        case MaterialTexture::Stripes:
            return 3;
        case MaterialTexture::Checker:
            return 4;
        case MaterialTexture::Rough:
            return 5;
    }
    return 0;
}

// Value-noise detail texture: four independent grains in its four channels.
std::vector<std::uint8_t> detailPixels(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int ch = 0; ch < 4; ++ch) {
        const int cells = ch == 2 ? 64 : (ch == 0 ? 16 : 32);
        // Random value at a grid corner, with coordinates wrapped to 0..cells-1. The wrap makes
        // the texture tile without a seam: with 16 cells the last pixels ask for corner 16 and get
        // corner 0. Adding `cells` before the second remainder also brings negative coordinates
        // into range, and mixing `ch` into the seed keeps the four channels different.
        auto lattice = [&](int x, int y) {
            x = (x % cells + cells) % cells;
            y = (y % cells + cells) % cells;
            const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
            return hash01(ux * 73856093u ^ uy * 19349663u ^
                          static_cast<std::uint32_t>(ch) * 83492791u);
        };
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Pixel position in grid cells. For size 256 and 16 cells, x = 24 gives 1.5:
                // between corners 1 and 2, halfway.
                const float fx = static_cast<float>(x) * cells / size;
                const float fy = static_cast<float>(y) * cells / size;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                const float u = fx - ix, v = fy - iy;
                // Smoothed weights with zero slope at the corners, so the grid lines do not show
                // as creases. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156, while 0.5 stays
                // 0.5.
                const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
                const float n =
                    (lattice(ix, iy) * (1 - su) + lattice(ix + 1, iy) * su) * (1 - sv) +
                    (lattice(ix, iy + 1) * (1 - su) + lattice(ix + 1, iy + 1) * su) * sv;
                // A second, finer octave.
                const float fine =
                    hash01(static_cast<std::uint32_t>((x * 7 + y * 131) ^ (ch * 977)));
                // Both pairs of weights add up to 1, so the mix stays in 0..1. Channel 2 has the
                // finest grid and also takes twice the share of per-pixel grain.
                const float value = ch == 2 ? 0.6f * n + 0.4f * fine : 0.8f * n + 0.2f * fine;
                px[(static_cast<std::size_t>(y) * size + x) * 4 + static_cast<std::size_t>(ch)] =
                    static_cast<std::uint8_t>(std::clamp(value, 0.f, 1.f) * 255.f);
            }
    }
    return px;
}

// One mesh to draw, with its world matrix and a world-space bounding sphere for culling.
// `material` is borrowed from the component and may be null, in which case the drawing code uses
// the default material. `viewDepth` belongs to the view being drawn: drawWorld writes it again for
// the next one.
struct DrawItem {
    Mat4 model;
    MeshShape shape = MeshShape::Box;
    const Material* material = nullptr;
    Vec3 centre;
    float radius = 0;
    bool shadows = true;
    unsigned layerBit = 1;
    float viewDepth = 0;
    Vec3 emission;  // a lamp's own glow (a point light on the same object)
};

// This and the camera and light records below point straight at live components. They are valid
// for the frame that gathered them and must not be kept beyond it.
struct ParticleDraw {
    const ParticleEffect* effect;
    Mat4 world;
};

struct CameraDraw {
    const Camera* camera;
    Vec3 eye;
    Quat rotation;
};

struct LightDraw {
    const Light* light;
    Vec3 direction;
};

// What a frame of the scene holds, gathered in one walk of the hierarchy.
struct SceneSnapshot {
    std::vector<DrawItem> items;
    std::vector<ParticleDraw> particles;
    std::vector<CameraDraw> cameras;
    std::vector<LightDraw> lights;
    // Rain is a switch for the whole scene, not an entry in `particles`: several playing rain
    // effects look the same as one, and their position does not matter because the streaks are
    // made around the camera.
    bool raining = false;
};

// Nine packed floats. The vertex layouts in Renderer::create read them by offset (position at 0,
// texture coordinates at 3, colour at 5), so a change of order or size must be made there as well.
struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

// A widget vertex of the batched widget pass: a sprite vertex and its kind (mode * 8 + slot).
struct UiBatchVertex {
    SpriteVertex v;
    // Mode 3 in slot 5 is stored as 3 * 8 + 5 = 29; dividing by 8 gives the mode back and the
    // remainder is the slot. Such small whole numbers are exact in a float.
    float kind;
};
// Also the base of the packing in `kind` and the number of sampler names in drawRunsBatched, so
// the shader, that list and this number have to change together.
constexpr int kUiTextureSlots = 8;

// A mesh drawn as an instance of its shape: model matrix (columns), normal matrix (columns),
// colour, pattern offset and scale, glow and pattern number, as the simple shading reads them.
constexpr std::size_t kInstanceFloats = 16 + 9 + 4 + 4 + 4;

// Appends exactly kInstanceFloats = 37 floats: model at 0, normal matrix at 16, colour at 25,
// pattern offset and scale at 29, glow at 33, pattern number at 36. drawInstances reads by these
// offsets, and callers divide the buffer's size by 37 to count instances, so one float too many
// would shift all later instances.
void appendInstance(std::vector<float>& out, const DrawItem& d, const Material& mat) {
    const float* model = d.model.data();
    out.insert(out.end(), model, model + 16);
    const auto nm = normalMatrix(d.model);
    out.insert(out.end(), nm.begin(), nm.end());
    out.insert(out.end(), {mat.color.r, mat.color.g, mat.color.b, mat.color.a,
                           mat.mainTextureOffset.x, mat.mainTextureOffset.y, mat.mainTextureScale.x,
                           mat.mainTextureScale.y, d.emission.x, d.emission.y, d.emission.z,
                           static_cast<float>(patternOf(mat.mainTexture))});
}

// The order in which instances are grouped in the buffer. Under simple shading a shape absent from
// this list would cast no shadow and have no opaque draw, since both passes gather their instances
// by looping over it.
constexpr std::array<MeshShape, 4> kShapes{MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere,
                                           MeshShape::Plane};

}  // namespace

// ------------------------------------------------------------------------------ terrain on GPU

class TerrainGpu {
public:
    // Brings the GPU copy up to date by the cheapest way that works: a full rebuild for other
    // data, a new layout, a changed weight map size or the first call, otherwise just the tiles
    // and weights touched since `serial_`. `shared` must not be null. With no edits it uploads
    // nothing, so calling it again in the same frame costs little.
    void sync(const std::shared_ptr<TerrainData>& shared, RenderStats& stats) {
        const TerrainData& data = *shared;
        // The data drawn last is known by ownership, not by address: a new scene's terrain may
        // be made where the last one's stood, with edit serials that mean nothing here.
        const bool fresh = shared != drawn_.lock() || data.layoutVersion() != layout_ || !tiling_ ||
                           data.alphamapWidth() != alphaW_ || data.alphamapHeight() != alphaH_;
        if (fresh) {
            drawn_ = shared;
            rebuildAll(data, stats);
            return;
        }
        std::vector<TerrainEdit> edits;
        // When the data cannot list the edits made since our serial, there is no telling which
        // tiles are stale, so everything is built again. `drawn_` needs no change here, as the
        // data is the same.
        if (!data.editsSince(serial_, edits)) {
            rebuildAll(data, stats);
            return;
        }
        // Marks the edits just fetched as handled; without this the next sync would upload them
        // again.
        serial_ = data.editSerial();
        // One flag per tile, so ten edits on the same ground cost one upload of that tile and not
        // ten.
        std::vector<char> dirtyTiles(static_cast<std::size_t>(tiling_->tileCount()), 0);
        DirtyRect weights;
        for (const TerrainEdit& e : edits) {
            if (e.heights) {
                for (int t : tiling_->tilesTouched(e.cells))
                    dirtyTiles[static_cast<std::size_t>(t)] = 1;
            } else {
                // Edits to the weights gather in a single rectangle, so a sync sends at most one
                // texture update, even if the edits lie apart and some untouched texels go along.
                weights.add(e.cells.x, e.cells.y, e.cells.width, e.cells.height);
            }
        }
        for (int t = 0; t < tiling_->tileCount(); ++t)
            if (dirtyTiles[static_cast<std::size_t>(t)]) {
                uploadTile(data, t);
                ++stats.tilesRebuilt;
            }
        if (!weights.empty()) {
            uploadWeights(data, weights);
            ++stats.weightUploads;
        }
    }

    // `detail` scales the distances at which tiles get coarser (1 as designed). The visible
    // tiles go out in one draw, nearest first, so nearer ground hides farther ground before
    // shading; a software renderer pays dearly for each draw call.
    void draw(const Frustum& frustum, Vec3 corner, Vec3 eye, bool lod, float detail,
              RenderStats* stats) {
        // No tiling means that no terrain has been synced yet, so there are no buffers to draw
        // from.
        if (!tiling_) return;
        visible_.clear();
        for (int tz = 0; tz < tiling_->tilesZ(); ++tz)
            for (int tx = 0; tx < tiling_->tilesX(); ++tx) {
                const int t = tiling_->tileIndex(tx, tz);
                const Tile& tile = tiles_[static_cast<std::size_t>(t)];
                float x0, z0, x1, z1;
                tiling_->tileArea(tx, tz, x0, z0, x1, z1);
                // The box uses the tile's own lowest and highest vertex, found when its vertices
                // were built. An edit of the heights therefore has to go through buildVertices, or
                // a raised hill could be culled while still in view.
                const Vec3 lo = corner + Vec3{x0, tile.minY, z0};
                const Vec3 hi = corner + Vec3{x1, tile.maxY, z1};
                if (!frustum.boxVisible(lo, hi)) continue;
                visible_.push_back({distance((lo + hi) * 0.5f, eye), t});
            }
        // The pairs sort by distance first and by tile number on a tie, so the order is the same
        // for the same view and the cached index list can be recognised.
        std::sort(visible_.begin(), visible_.end());
        drawnTiles_.clear();
        for (const auto& [d, t] : visible_) {
            int level = 0;
            if (lod) {
                // Lower detail makes a tile count as farther away. At detail 0.5 a tile 100 units
                // off gives q = 200 and level 2, where full detail would give it level 1. `detail`
                // must be above 0; the caller clamps it to at least 0.1.
                const float q = d / detail;
                level = q < 90 ? 0 : q < 170 ? 1 : q < 300 ? 2 : 3;
                // Below all of the detail the farthest tiles get coarser still.
                if (detail < 1 && q >= 600) level = 4;
            }
            drawnTiles_.push_back({t, level});
        }
        // Leaving here keeps an empty view from taking an index slot away from a view that has
        // something to draw.
        if (drawnTiles_.empty()) return;
        // Below all of the detail, a skirt only where the neighbour is drawn at another level.
        const IndexSlot& slot = indicesFor(drawnTiles_, detail < 1);
        if (stats) {
            stats->tilesDrawn += static_cast<int>(drawnTiles_.size());
            stats->terrainTriangles += static_cast<int>(slot.count / 3);
        }
        vertices_.bind();
        // The element buffer binding is part of the vertex array's state, so it has to come after
        // vertices_.bind(). It is set for each draw because the slots share one vertex store but
        // have separate index buffers.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(slot.count), GL_UNSIGNED_INT, nullptr);
    }

    GLuint splat() const { return splat_.id(); }
    bool ready() const { return tiling_ != nullptr; }

    // Deletes the raw index buffers, so the GL context must still be current when the renderer
    // goes away.
    ~TerrainGpu() {
        for (IndexSlot& slot : slots_)
            if (slot.ibo) glDeleteBuffers(1, &slot.ibo);
    }

private:
    struct Tile {
        float minY = 0, maxY = 0;
    };
    // The index list of one view's tiles at their levels, kept while the same tiles are drawn
    // the same way (the screen's view and the minimap's each keep one).
    struct IndexSlot {
        GLuint ibo = 0;
        std::size_t count = 0;
        std::vector<std::pair<int, int>> tiles;  // (tile, level), nearest first
        // The value of clock_ at the last use; the slot with the smallest one is overwritten next.
        // A slot not used yet holds 0 and so is taken first.
        std::uint64_t used = 0;
        std::uint64_t version = 0;  // of the vertex store the list indexes
        bool trimmed = false;       // skirts only where needed
    };

    void appendList(const std::vector<std::uint32_t>& list, std::uint32_t base) {
        for (std::uint32_t i : list) scratchIndices_.push_back(base + i);
    }

    // Finds or builds the index list for these tiles. A slot fits only if the vertex store, the
    // trimming and the whole (tile, level) list match, order included, so a camera move that swaps
    // two tiles in the nearest-first order means a rebuild. Otherwise the least recently used slot
    // is refilled, and the returned reference holds until that slot is refilled again.
    const IndexSlot& indicesFor(const std::vector<std::pair<int, int>>& tiles, bool trimSkirts) {
        ++clock_;
        for (IndexSlot& slot : slots_)
            if (slot.ibo && slot.version == storeVersion_ && slot.trimmed == trimSkirts &&
                slot.tiles == tiles) {
                slot.used = clock_;
                return slot;
            }
        IndexSlot* slot = &slots_[0];
        for (IndexSlot& s : slots_)
            if (s.used < slot->used) slot = &s;
        if (!slot->ibo) glGenBuffers(1, &slot->ibo);
        scratchIndices_.clear();
        // Filled for the whole list before any indices are added, because a tile's edges depend on
        // neighbours that may come later in the list.
        levelOf_.assign(static_cast<std::size_t>(tiling_->tileCount()), -1);
        for (const auto& [t, level] : tiles) levelOf_[static_cast<std::size_t>(t)] = level;
        for (const auto& [t, level] : tiles) {
            // Index lists are written for a single tile counting from 0; adding the tile's first
            // vertex moves them to its part of the shared store.
            const auto base = static_cast<std::uint32_t>(t) *
                              static_cast<std::uint32_t>(TerrainTiling::kVerticesPerTile);
            const auto l = static_cast<std::size_t>(level);
            if (!trimSkirts) {
                appendList(lodIndices_[l], base);
                continue;
            }
            appendList(lodGrid_[l], base);
            const int tx = t % tiling_->tilesX(), tz = t / tiling_->tilesX();
            // Across edges 0 to 3: the tile before in z, after in z, before in x, after in x.
            const int nx[4] = {tx, tx, tx - 1, tx + 1}, nz[4] = {tz - 1, tz + 1, tz, tz};
            for (int e = 0; e < 4; ++e) {
                // An edge goes without a skirt only where the neighbour exists and is drawn at the
                // same level, since both sides then share the same edge points. At the map's
                // border, beside a tile not drawn (-1) or beside another level, the skirt stays to
                // hide the gap.
                const bool inside = nx[e] >= 0 && nz[e] >= 0 && nx[e] < tiling_->tilesX() &&
                                    nz[e] < tiling_->tilesZ();
                if (inside &&
                    levelOf_[static_cast<std::size_t>(tiling_->tileIndex(nx[e], nz[e]))] == level)
                    continue;
                appendList(lodSkirts_[l][static_cast<std::size_t>(e)], base);
            }
        }
        // Binding an element buffer while a vertex array is bound would change that vertex array.
        // Unbinding first keeps this upload from altering whichever one was in use.
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(std::uint32_t)),
                     scratchIndices_.data(), GL_DYNAMIC_DRAW);
        slot->count = scratchIndices_.size();
        slot->tiles = tiles;
        slot->used = clock_;
        slot->version = storeVersion_;
        slot->trimmed = trimSkirts;
        return *slot;
    }

    void rebuildAll(const TerrainData& data, RenderStats& stats) {
        layout_ = data.layoutVersion();
        serial_ = data.editSerial();
        tiling_ = std::make_unique<TerrainTiling>(data);
        // The index lists depend on the level and not on the terrain's data, so they are built
        // once and kept through later rebuilds.
        if (lodIndices_[0].empty())
            for (int l = 0; l < TerrainTiling::kLevels; ++l) {
                const auto k = static_cast<std::size_t>(l);
                lodIndices_[k] = TerrainTiling::indices(l);
                lodGrid_[k] = TerrainTiling::gridIndices(l);
                for (int e = 0; e < 4; ++e)
                    lodSkirts_[k][static_cast<std::size_t>(e)] = TerrainTiling::skirtIndices(l, e);
            }
        tiles_.clear();
        tiles_.resize(static_cast<std::size_t>(tiling_->tileCount()));
        // Every tile's vertices in one store, tile t from t * kVerticesPerTile.
        std::vector<TerrainVertex> all;
        all.reserve(static_cast<std::size_t>(tiling_->tileCount()) *
                    TerrainTiling::kVerticesPerTile);
        for (int t = 0; t < tiling_->tileCount(); ++t) {
            buildVertices(data, t, tiles_[static_cast<std::size_t>(t)]);
            all.insert(all.end(), scratch_.begin(), scratch_.end());
        }
        const gl::VertexLayout layout{{{0, 3, 0}, {1, 3, 3}}, 6};
        vertices_ = gl::Mesh();
        vertices_.create(layout, all.data(), all.size() * sizeof(TerrainVertex), nullptr, 0);
        // Makes both cached index slots stale, as they were built for the store just replaced.
        // uploadTile leaves the number alone: it rewrites vertices in place, and the indices into
        // them stay right.
        ++storeVersion_;
        stats.tilesRebuilt += tiling_->tileCount();
        alphaW_ = data.alphamapWidth();
        alphaH_ = data.alphamapHeight();
        std::vector<std::uint8_t> px = weightPixels(data, {0, 0, alphaW_, alphaH_});
        splat_.createRgba(alphaW_, alphaH_, px.data(), false, false);
        ++stats.weightUploads;
    }

    // Fills the shared `scratch_` and sets the tile's height range. The next call overwrites
    // `scratch_`, so the caller has to copy or upload it first.
    void buildVertices(const TerrainData& data, int t, Tile& tile) {
        const int tx = t % tiling_->tilesX(), tz = t / tiling_->tilesX();
        tiling_->buildTile(data, tx, tz, scratch_, tile.minY, tile.maxY);
    }

    void uploadTile(const TerrainData& data, int t) {
        Tile& tile = tiles_[static_cast<std::size_t>(t)];
        buildVertices(data, t, tile);
        // Overwrites this tile's share of the store, starting at t * kVerticesPerTile vertices. It
        // relies on every tile having exactly that many, or the write would spill into the next
        // tile.
        vertices_.updateVertices(
            scratch_.data(), scratch_.size() * sizeof(TerrainVertex),
            static_cast<std::size_t>(t) * TerrainTiling::kVerticesPerTile * sizeof(TerrainVertex));
    }

    std::vector<std::uint8_t> weightPixels(const TerrainData& data, const DirtyRect& r) const {
        const AlphaBlock block = data.getAlphamaps(r.x, r.y, r.width, r.height);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(r.width) * r.height * 4, 0);
        // One weight layer per colour channel: layers past the fourth are left out, and missing
        // ones stay 0. Adding 0.5 before the cast rounds, so a weight of 0.5 becomes 128.
        const int layers = std::min(block.layers, 4);
        for (int row = 0; row < r.height; ++row)
            for (int col = 0; col < r.width; ++col)
                for (int l = 0; l < layers; ++l)
                    px[(static_cast<std::size_t>(row) * r.width + col) * 4 +
                       static_cast<std::size_t>(l)] =
                        static_cast<std::uint8_t>(
                            std::clamp(block.at(row, col, l), 0.f, 1.f) * 255.f + 0.5f);
        return px;
    }

    void uploadWeights(const TerrainData& data, DirtyRect r) {
        // Clip to the map (a journal entry always lies on it, but stay safe).
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(alphaW_, r.x + r.width), y1 = std::min(alphaH_, r.y + r.height);
        // Nothing of the rectangle lies on the map, so there is nothing to send. A rectangle from
        // x = -2 with width 5 is cut to columns 0 to 2 instead.
        if (x0 >= x1 || y0 >= y1) return;
        const DirtyRect c{x0, y0, x1 - x0, y1 - y0};
        std::vector<std::uint8_t> px = weightPixels(data, c);
        splat_.updateRgba(c.x, c.y, c.width, c.height, px.data());
    }

    std::weak_ptr<const TerrainData> drawn_;
    std::uint64_t layout_ = 0;
    std::uint64_t serial_ = 0;
    std::unique_ptr<TerrainTiling> tiling_;
    std::vector<Tile> tiles_;
    std::vector<TerrainVertex> scratch_;
    gl::Mesh vertices_;
    std::uint64_t storeVersion_ = 0;
    std::vector<std::pair<float, int>> visible_;
    std::vector<std::pair<int, int>> drawnTiles_;
    std::array<std::vector<std::uint32_t>, TerrainTiling::kLevels> lodIndices_, lodGrid_;
    std::array<std::array<std::vector<std::uint32_t>, 4>, TerrainTiling::kLevels> lodSkirts_;
    std::vector<int> levelOf_;  // each tile's level in the list being built, -1 not drawn
    std::array<IndexSlot, 2> slots_;
    std::uint64_t clock_ = 0;
    std::vector<std::uint32_t> scratchIndices_;
    gl::Texture splat_;
    int alphaW_ = 0, alphaH_ = 0;
};

// ------------------------------------------------------------------------------------- impl

struct Renderer::Impl {
    // Both the full and the simple programs are built at the start, so options_.simpleShading can
    // be switched between frames without compiling anything.
    gl::Program mesh, terrain, shadow, sky, sprite;
    gl::Program simpleMesh, simpleTerrain, simpleShadow;  // the simple shading tier
    gl::Program uiBatch;                                  // its widget pass
    gl::Mesh uiBatchMesh;
    std::vector<UiBatchVertex> uiVertices;
    // The shapes again, their vertex arrays also reading an instance buffer (simple shading).
    std::map<MeshShape, gl::Mesh> instancedShapes;
    // Shared by the shadow pass and the mesh pass. Each one uploads its own list over the other's,
    // so a pass must issue its draws before the next upload.
    GLuint instanceBuffer = 0;
    std::vector<float> instances;

    // Nothing to draw uploads nothing: an empty store stalled the browser's frames (16 ms a
    // frame became 64 with nothing else drawn).
    void uploadInstances() {
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                     instances.data(), GL_STREAM_DRAW);
    }

    // Draws `count` instances of `shape` from instance `first` of the uploaded buffer.
    void drawInstances(MeshShape shape, std::size_t first, std::size_t count) {
        if (!count) return;
        const gl::Mesh& shapeMesh = instancedShapes[shape];
        shapeMesh.bind();
        // glVertexAttribPointer remembers the buffer bound to GL_ARRAY_BUFFER at the time of the
        // call, so this must come before the loop; the shape's own vertex buffer keeps its earlier
        // pointers.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        constexpr auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
        struct Attribute {
            GLuint location;
            GLint size;
            std::size_t at;
        };
        // Location, size and offset in floats. An attribute holds at most four floats, so the
        // model matrix takes locations 3 to 6 and the normal matrix 7 to 9. The table must agree
        // with appendInstance and with the locations 3 to 12 enabled in Renderer::create.
        constexpr Attribute attributes[] = {{3, 4, 0},   {4, 4, 4},  {5, 4, 8},  {6, 4, 12},
                                            {7, 3, 16},  {8, 3, 19}, {9, 3, 22}, {10, 4, 25},
                                            {11, 4, 29}, {12, 4, 33}};
        // The draw call has no parameter for a first instance, so the range is chosen by moving
        // the pointers. With first = 3 they start at float 3 * 37 = 111, which is byte 444.
        for (const Attribute& a : attributes)
            glVertexAttribPointer(
                a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>((first * kInstanceFloats + a.at) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(shapeMesh.indexCount()),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    }

    std::map<MeshShape, gl::Mesh> shapes;
    gl::Mesh spriteBatch;
    GLuint emptyVao = 0;
    gl::Texture detail;
    gl::RenderTarget shadowMap;
    bool shadowDrawn = false;  // the map holds a picture, drawn at frame shadowFrame
    std::uint64_t shadowFrame = 0;
    Mat4 shadowViewProj;  // the light's box it was drawn in
    std::map<std::string, std::unique_ptr<gl::RenderTarget>> cameraTargets;
    std::map<std::string, std::unique_ptr<gl::Texture>> uiTextures;  // the painter's pictures
    TerrainGpu terrainGpu;
    std::vector<SpriteVertex> sprites;
    // For each effect playing now, the play count seen last and the time that play began. The keys
    // are addresses, so entries of effects that stop are dropped before a new object could take
    // the same address.
    std::unordered_map<const ParticleEffect*, std::pair<int, double>> particleStarts;
    Material defaultMaterial;
    std::uint64_t frame = 0;  // frames rendered

    ~Impl() {
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    }
};

namespace {

// The world after the frame's interpolation, walked once.
class SceneWalker {
public:
    SceneWalker(const PoseHistory* poses, float alpha, SceneSnapshot& out)
        : poses_(poses), alpha_(alpha), out_(out) {}

    // Walks the tree from the top down, handing each object's world matrix to its children. An
    // inactive object ends the walk there, so its whole subtree stays out of the snapshot.
    void visit(const GameObject& o, const Mat4& parent) {
        if (!o.activeSelf()) return;
        const Transform& t = o.transform();
        Mat4 world;
        // The history's pose is already in world space, so the parent's matrix is not applied to a
        // tracked body. Its children are then built on the interpolated matrix and move smoothly
        // along with it.
        if (poses_ && poses_->tracks(o)) {
            const Pose p = poses_->displayPose(o, alpha_);
            world = Mat4::trs(p.position, p.rotation, t.localScale());
        } else {
            world = parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        }
        // A lamp glows with the point light it carries.
        Vec3 glow;
        if (auto* lamp = o.getComponent<Light>();
            lamp && lamp->isActiveAndEnabled() && lamp->type == LightType::Point)
            glow = rgb(lamp->color) * std::clamp(lamp->intensity * 0.12f, 0.f, 1.2f);
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
                const Mat4 meshLocal =
                    Mat4::trs(mr->center, Quat::fromEuler(mr->rotation), mr->size);
                DrawItem d;
                d.model = world * meshLocal;
                d.shape = mr->shape;
                d.material = mr->sharedMaterial.get();
                d.shadows = mr->castShadows;
                // A layer outside 0..31 gives no bit at all, so no mask matches and the mesh is
                // not drawn. The check also avoids a shift by a negative or too large amount,
                // which C++ leaves undefined.
                d.layerBit = mr->layer >= 0 && mr->layer < 32 ? 1u << mr->layer : 0u;
                d.centre = d.model.transformPoint({});
                // Half the diagonal of a unit cube is 0.866, so 0.87 times the largest axis scale
                // encloses a box at any turn. A box of size (2, 1, 1) gets 1.74, more than its
                // real 1.22, which at worst draws a mesh that could have been culled.
                d.radius = 0.87f * d.model.maxScale();
                d.emission = glow;
                out_.items.push_back(d);
            } else if (auto* pe = dynamic_cast<const ParticleEffect*>(c.get())) {
                if (pe->isPlaying()) {
                    if (pe->style == ParticleStyle::Rain)
                        out_.raining = true;
                    else
                        out_.particles.push_back({pe, world});
                }
            } else if (auto* cam = dynamic_cast<const Camera*>(c.get())) {
                out_.cameras.push_back({cam, world.transformPoint({}), worldRotation(o)});
            } else if (auto* light = dynamic_cast<const Light*>(c.get())) {
                // Normalized because the world matrix can carry scale, which would change the
                // direction's length.
                out_.lights.push_back({light, world.transformVector(Vec3::forward()).normalized()});
            }
        }
        for (const GameObject* child : o.children()) visit(*child, world);
    }

private:
    // Finds the nearest tracked body at or above `o`, takes the object's rotation relative to it
    // and puts that on the interpolated one. For a body itself the relative part is the identity.
    // Without a tracked ancestor the transform's own rotation is used.
    Quat worldRotation(const GameObject& o) const {
        if (poses_)
            for (const GameObject* p = &o; p; p = p->parent())
                if (poses_->tracks(*p)) {
                    // The interpolated body's turn, then the rest of the chain as it is.
                    const Quat rest =
                        p->transform().rotation().inverse() * o.transform().rotation();
                    return poses_->displayPose(*p, alpha_).rotation * rest;
                }
        return o.transform().rotation();
    }

    const PoseHistory* poses_;
    float alpha_;
    SceneSnapshot& out_;
};

// How the sky, the sun and the fog look for the scene's lights and weather.
struct Environment {
    // These defaults stand when the scene has no directional light. A black fillColor means that
    // the second light adds nothing.
    Vec3 sunDir{0.4f, -0.8f, 0.45f};
    Vec3 sunColor{1, 0.96f, 0.88f};
    Vec3 fillDir{0, -1, 0};
    Vec3 fillColor{0, 0, 0};
    Vec3 ambient{0.42f, 0.46f, 0.52f};
    Vec3 zenith{0.22f, 0.45f, 0.82f};
    Vec3 horizon{0.72f, 0.82f, 0.92f};
    Vec3 ground{0.45f, 0.47f, 0.45f};
    float fogDensity = 0.0028f;
    float sunGlow = 1;
};

// Turns the frame's lights and weather into colours for the shaders. The two strongest directional
// lights are used, the first as sun and the second as fill; further ones have no effect. Lights of
// zero intensity are left out before the sort, so they cannot take either place.
Environment environmentFor(const SceneSnapshot& s) {
    Environment env;
    // The strongest directional light is the sun; the next one (the storm's flash) lights
    // without shadows.
    std::vector<const LightDraw*> dir;
    for (const auto& l : s.lights)
        if (l.light->type == LightType::Directional && l.light->intensity > 0) dir.push_back(&l);
    std::sort(dir.begin(), dir.end(), [](const LightDraw* a, const LightDraw* b) {
        return a->light->intensity > b->light->intensity;
    });
    // Used when there is no directional light. It gives a day of 1 / 1.2 = 0.83, so the scene is
    // slightly dimmer than under a sun of intensity 1.2.
    float sunIntensity = 1.0f;
    if (!dir.empty()) {
        const LightDraw& sun = *dir[0];
        sunIntensity = sun.light->intensity;
        // A direction of (0, 0, 1) fails the test below and is replaced by (0, -0.8, 1)
        // normalized, about (0, -0.62, 0.78). The compass direction stays; only the height
        // changes.
        Vec3 d = sun.direction;
        // A sun level with the horizon (an unturned light) would leave the ground unlit.
        if (d.y > -0.25f) d = Vec3{d.x, -0.8f, d.z}.normalized();
        env.sunDir = d;
        env.sunColor = rgb(sun.light->color) * (0.85f * sunIntensity);
    }
    // Everything but the sun scales with how bright the day is; a dim day is also greyer.
    const float day = std::clamp(sunIntensity / 1.2f, 0.15f, 1.2f);
    const Vec3 grey{0.5f, 0.53f, 0.58f};
    // How far the colours move towards grey. Rain fixes it at 0.75; in dry weather a sun of 0.6
    // gives day 0.5 and overcast 0.5, and at 1.2 or more it is 0. The cap of 0.6 keeps some colour
    // on the darkest day.
    const float overcast = s.raining ? 0.75f : std::clamp(1.0f - day, 0.f, 0.6f);
    env.zenith = lerp(env.zenith, grey * 0.8f, overcast) * day;
    env.horizon = lerp(env.horizon, grey * 1.05f, overcast) * day;
    env.ground = env.ground * day;
    Vec3 ambientTint = !dir.empty() ? rgb(dir[0]->light->color) : Vec3::one();
    env.ambient = scale(lerp(env.ambient, grey * 0.9f, overcast), ambientTint) * day;
    env.sunGlow = (1 - overcast) * day;
    if (s.raining) env.fogDensity = 0.0075f;
    if (dir.size() > 1) {
        const LightDraw& fill = *dir[1];
        Vec3 d = fill.direction;
        if (d.y > -0.25f) d = Vec3{d.x, -1.0f, d.z}.normalized();
        env.fillDir = d;
        env.fillColor = rgb(fill.light->color) * fill.light->intensity;
        // A flash lights the sky and the shade as well.
        const float flash = std::min(fill.light->intensity, 3.0f) * 0.25f;
        // The flash is added after the dimming by `day`, so it shows at full strength under a dark
        // sky. An intensity of 2 adds 0.5 to the sky and 0.3 to the ambient light; above 3 it
        // grows no further.
        env.zenith += Vec3::one() * flash;
        env.horizon += Vec3::one() * flash;
        env.ambient += Vec3::one() * (flash * 0.6f);
    }
    return env;
}

}  // namespace

// ------------------------------------------------------------------------------------- public

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type: the unique_ptr has to know its destructor in order
// to delete it.
Renderer::~Renderer() = default;

// Builds everything that lasts for the renderer's life and needs a current GL context. On failure
// it returns null with the reason in `error`, and what had been made so far is released as `r`
// goes out of scope.
std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer);
    Impl& m = *r->impl_;
    using namespace shaders;
    if (!m.mesh.build(kMeshVertex, kMeshFragment, error) ||
        !m.terrain.build(kTerrainVertex, kTerrainFragment, error) ||
        !m.shadow.build(kShadowVertex, kShadowFragment, error) ||
        !m.sky.build(kSkyVertex, kSkyFragment, error) ||
        !m.sprite.build(kSpriteVertex, kSpriteFragment, error) ||
        !m.simpleMesh.build(kSimpleMeshVertex, kSimpleMeshFragment, error) ||
        !m.simpleTerrain.build(kSimpleTerrainVertex, kSimpleTerrainFragment, error) ||
        !m.simpleShadow.build(kSimpleShadowVertex, kShadowFragment, error) ||
        !m.uiBatch.build(kUiBatchVertex, kUiBatchFragment, error))
        return nullptr;
    const gl::VertexLayout meshLayout{{{0, 3, 0}, {1, 3, 3}, {2, 2, 6}}, 8};
    for (MeshShape s : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Plane, MeshShape::Sphere}) {
        MeshData d = makeShapeMesh(s);
        m.shapes[s].create(meshLayout, d.vertices.data(), d.vertices.size() * sizeof(MeshVertex),
                           d.indices.data(), d.indices.size());
        gl::Mesh& instanced = m.instancedShapes[s];
        instanced.create(meshLayout, d.vertices.data(), d.vertices.size() * sizeof(MeshVertex),
                         d.indices.data(), d.indices.size());
        instanced.bind();
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // Both settings are stored in the vertex array bound above; the pointers themselves are
        // set later by drawInstances.
        for (GLuint location = 3; location <= 12; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
        glBindVertexArray(0);
    }
    glGenBuffers(1, &m.instanceBuffer);
    const gl::VertexLayout spriteLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}}, 9};
    m.spriteBatch.create(spriteLayout, nullptr, 0, nullptr, 0, true);
    const gl::VertexLayout uiBatchLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}, {3, 1, 9}}, 10};
    m.uiBatchMesh.create(uiBatchLayout, nullptr, 0, nullptr, 0, true);
    // The sky is drawn as three vertices without any attributes, and a core profile still demands
    // a bound vertex array for that.
    glGenVertexArrays(1, &m.emptyVao);
    std::vector<std::uint8_t> px = detailPixels(256);
    m.detail.createRgba(256, 256, px.data(), true, true);
    if (!m.shadowMap.create(kShadowMapSize, kShadowMapSize, true)) {
        error = "the shadow map's framebuffer is not complete on this driver";
        return nullptr;
    }
    return r;
}

// Returns 0 until a camera with this target name has been met by render(), so a caller has to
// expect 0 in the first frames.
unsigned Renderer::cameraTexture(const std::string& name) const {
    auto it = impl_->cameraTargets.find(name);
    return it == impl_->cameraTargets.end() ? 0 : it->second->colorTexture();
}

// Uploads terrain changes outside of a frame. The next render() clears the counters and syncs
// again, finding only what changed in between.
void Renderer::syncTerrain(Engine& engine) {
    stats_.tilesRebuilt = 0;
    stats_.weightUploads = 0;
    if (Terrain* t = Terrain::active(engine)) impl_->terrainGpu.sync(t->sharedData(), stats_);
}

namespace {

struct View {
    Mat4 view, proj, viewProj;
    Vec3 eye;
    Quat rotation;
    bool overhead = false;  // an orthographic map view: no haze between it and the ground
};

// Builds the matrices for one view. A null `cam` stands for a plain perspective view of 60
// degrees, reaching from 0.3 to 1000 units.
View makeView(Vec3 eye, Quat rot, const Camera* cam, float aspect) {
    View v;
    v.eye = eye;
    v.rotation = rot;
    v.view = Mat4::view(eye, rot);
    // Both projections divide by the distance between near and far, and the perspective one needs
    // a near plane above 0. Keeping near at 0.05 or more and far at least 1 beyond it holds for
    // whatever the camera is set to.
    const float nearZ = cam ? std::max(0.05f, cam->nearClip) : 0.3f;
    const float farZ = cam ? std::max(nearZ + 1, cam->farClip) : 1000.f;
    if (cam && cam->orthographic) {
        // orthographicSize is half the height of the view: a size of 50 at aspect 1 shows 100 by
        // 100 units.
        const float h = std::max(1.f, cam->orthographicSize);
        v.proj = Mat4::orthographic(h * aspect, h, nearZ, farZ);
        v.overhead = true;
    } else {
        const float fov = cam ? std::clamp(cam->fieldOfView, 5.f, 150.f) : 60.f;
        v.proj = Mat4::perspective(fov, aspect, nearZ, farZ);
    }
    v.viewProj = v.proj * v.view;
    return v;
}

// Inverse of a view-projection, by Gauss-Jordan elimination (done once per frame for the sky).
Mat4 inverse(const Mat4& a) {
    // The left half starts as `a` and the right half as the identity. Row steps that turn the left
    // half into the identity turn the right half into the inverse. Choosing the largest entry in
    // the column as pivot avoids dividing by a tiny number.
    float m[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) m[r][c] = c < 4 ? a.at(r, c) : (c - 4 == r ? 1.f : 0.f);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        // No usable pivot means the matrix has no inverse; the identity is returned so that no
        // infinities reach the sky's shader.
        if (std::fabs(m[pivot][c]) < 1e-12f) return Mat4::identity();
        for (int k = 0; k < 8; ++k) std::swap(m[c][k], m[pivot][k]);
        const float inv = 1 / m[c][c];
        for (int k = 0; k < 8; ++k) m[c][k] *= inv;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                // Copied out first, because the loop overwrites m[r][c] itself when k reaches c.
                const float f = m[r][c];
                for (int k = 0; k < 8; ++k) m[r][k] -= f * m[c][k];
            }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = m[r][c + 4];
    return out;
}

// The renderer's canvas for the widget pass: quads gathered, then drawn in one go per texture.
class SpriteCanvas : public UiCanvas {
public:
    // Quads are appended to the renderer's shared vertex list, and `runs` notes which stretch uses
    // which texture. Runs hold positions in the list and not pointers, so they stay valid as it
    // grows.
    SpriteCanvas(int w, int h, std::vector<SpriteVertex>& batch,
                 const std::map<std::string, std::unique_ptr<gl::RenderTarget>>& textures,
                 std::map<std::string, std::unique_ptr<gl::Texture>>& pictures)
        : w_(w), h_(h), batch_(batch), textures_(textures), pictures_(pictures) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void fillRect(const Rect& r, Color c) override { quad(r, c, 0); }
    // Shows what a camera drew under `name`. A name without a target yet gets a dark, mostly
    // opaque rectangle, so the widget keeps its place on the screen.
    void textureRect(const Rect& r, const std::string& name, Color tint) override {
        auto it = textures_.find(name);
        if (it == textures_.end()) {
            quad(r, {0.2f, 0.25f, 0.2f, 0.8f}, 0);
            return;
        }
        quad(r, tint, it->second->colorTexture());
    }
    void imageQuad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, const Image& image,
                   Color tint) override {
        // A picture is uploaded when its key is first seen and reused from then on. New pixels
        // under an old key would not show, so a changed picture needs a new key.
        auto& texture = pictures_[image.key];
        if (!texture) {
            texture = std::make_unique<gl::Texture>();
            // Small pictures are drawn smaller than made: mipmaps keep them smooth.
            texture->createRgba(image.width, image.height, image.rgba, false,
                                image.width >= 64 && image.key.rfind("ui:glyphs", 0) != 0);
        }
        // A quad joins the last run and no earlier one, because widgets must be painted in the
        // order given for overlaps to come out right. Textures A, B, A therefore make three runs.
        if (runs.empty() || runs.back().texture != texture->id() || runs.back().mode != 3)
            runs.push_back({texture->id(), batch_.size(), 0, 3});
        auto v = [&](int i) {
            return SpriteVertex{c[i].x, c[i].y, 0,      uv[i].x, uv[i].y,
                                tint.r, tint.g, tint.b, tint.a};
        };
        const SpriteVertex q[6] = {v(0), v(1), v(2), v(0), v(2), v(3)};
        batch_.insert(batch_.end(), std::begin(q), std::end(q));
        runs.back().count += 6;
    }
    struct Run {
        GLuint texture;
        std::size_t first, count;
        int mode = 0;  // the sprite shader's uMode
    };
    std::vector<Run> runs;

private:
    // Plain and camera-texture rectangles. A run of mode 3 is not continued even if its texture
    // matches, since the shader treats that mode differently.
    void quad(const Rect& r, Color c, GLuint texture) {
        if (runs.empty() || runs.back().texture != texture || runs.back().mode == 3)
            runs.push_back({texture, batch_.size(), 0, texture ? 2 : 0});
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        const SpriteVertex v[6] = {
            {x0, y0, 0, 0, 0, c.r, c.g, c.b, c.a}, {x1, y0, 0, 1, 0, c.r, c.g, c.b, c.a},
            {x1, y1, 0, 1, 1, c.r, c.g, c.b, c.a}, {x0, y0, 0, 0, 0, c.r, c.g, c.b, c.a},
            {x1, y1, 0, 1, 1, c.r, c.g, c.b, c.a}, {x0, y1, 0, 0, 1, c.r, c.g, c.b, c.a}};
        batch_.insert(batch_.end(), std::begin(v), std::end(v));
        runs.back().count += 6;
    }
    int w_, h_;
    std::vector<SpriteVertex>& batch_;
    const std::map<std::string, std::unique_ptr<gl::RenderTarget>>& textures_;
    std::map<std::string, std::unique_ptr<gl::Texture>>& pictures_;
};

}  // namespace

namespace {

// The widget pass's runs in as few draws as eight texture units allow: each vertex carries its
// run's mode and texture slot, and a draw ends only where a ninth texture would be needed.
// Returns the draws made.
int drawRunsBatched(Renderer::Impl& m, const std::vector<SpriteCanvas::Run>& runs,
                    const Mat4& ortho) {
    struct Batch {
        std::size_t first = 0, count = 0;
        std::array<GLuint, kUiTextureSlots> textures{};
        int used = 0;
    };
    std::vector<Batch> batches;
    m.uiVertices.resize(m.sprites.size());
    for (const auto& run : runs) {
        if (batches.empty()) batches.push_back({run.first, 0, {}, 0});
        int slot = 0;
        // Mode 0 reads no texture, so it takes no slot and fits into whatever batch is open.
        if (run.mode != 0) {
            const GLuint texture = run.texture ? run.texture : m.detail.id();
            Batch* b = &batches.back();
            slot = -1;
            for (int k = 0; k < b->used; ++k)
                if (b->textures[static_cast<std::size_t>(k)] == texture) slot = k;
            // Another batch starts just when a new texture finds all eight slots taken. Textures
            // already in the batch keep their slot, so alternating between two of them still costs
            // a single draw.
            if (slot < 0 && b->used == kUiTextureSlots) {
                batches.push_back({run.first, 0, {}, 0});
                b = &batches.back();
            }
            if (slot < 0) {
                slot = b->used++;
                b->textures[static_cast<std::size_t>(slot)] = texture;
            }
        }
        const auto kind = static_cast<float>(run.mode * kUiTextureSlots + slot);
        for (std::size_t i = run.first; i < run.first + run.count; ++i)
            m.uiVertices[i] = {m.sprites[i], kind};
        // The runs lie back to back in the sprite list, so adding up their counts keeps the batch
        // one unbroken range from `first`, in painting order.
        batches.back().count += run.count;
    }
    m.uiBatch.use();
    setMat4(m.uiBatch, "uViewProj", ortho);
    static const char* const kSamplers[kUiTextureSlots] = {"uTex0", "uTex1", "uTex2", "uTex3",
                                                           "uTex4", "uTex5", "uTex6", "uTex7"};
    for (int k = 0; k < kUiTextureSlots; ++k) glUniform1i(m.uiBatch.uniform(kSamplers[k]), k);
    m.uiBatchMesh.replaceVertices(m.uiVertices.data(), m.uiVertices.size() * sizeof(UiBatchVertex));
    m.uiBatchMesh.bind();
    for (const Batch& b : batches) {
        // Every sampler sees a colour texture (unit 0 may still hold the shadow map).
        for (int k = 0; k < kUiTextureSlots; ++k) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + k));
            glBindTexture(GL_TEXTURE_2D,
                          k < b.used ? b.textures[static_cast<std::size_t>(k)] : m.detail.id());
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    // Other code binds textures after choosing a unit, but the loop above leaves unit 7 active;
    // going back to unit 0 keeps a later plain bind from landing there.
    glActiveTexture(GL_TEXTURE0);
    return static_cast<int>(batches.size());
}

}  // namespace

void Renderer::render(Engine& engine, const PoseHistory* poses, unsigned target, int width,
                      int height) {
    Impl& m = *impl_;
    stats_ = {};
    ++m.frame;
    width = std::max(1, width);
    height = std::max(1, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    // glClear respects the depth mask, so with writes still off the depth buffer would keep the
    // last frame's values.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.09f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With the world switched off the frame ends at the cleared background, so the widget pass is
    // skipped too.
    if (!options_.world) return;

    // --- the world as it stands, bodies between their last two physics states
    const float alpha = static_cast<float>(
        std::clamp(engine.fixedStepRemainder() / Time::kFixedDeltaTime, 0.0, 1.0));
    // Filled once and used by all views of this frame. The walker places bodies by alpha: with
    // 0.005 s gathered of a 0.02 s step it is 0.25, a quarter of the way from the previous pose to
    // the current one.
    SceneSnapshot scene;
    SceneWalker walker(poses, alpha, scene);
    for (const GameObject* root : engine.roots()) walker.visit(*root, Mat4::identity());
    Terrain* terrain = Terrain::active(engine);
    if (terrain) m.terrainGpu.sync(terrain->sharedData(), stats_);
    const Environment env = environmentFor(scene);

    // The screen's camera: the live one of the highest depth without a target texture.
    const CameraDraw* main = nullptr;
    // The comparison is >=, so of two cameras with equal depth the one met later in the walk wins.
    for (const auto& c : scene.cameras)
        if (c.camera->targetTexture.empty() && (!main || c.camera->depth >= main->camera->depth))
            main = &c;
    stats_.camera = main != nullptr;

    // Draws the scene for one view into the target the caller has bound and cleared.
    // currentTarget_ must name that target, because the shadow pass binds its own framebuffer and
    // uses it to return. A null `st` keeps a view out of the statistics.
    auto drawWorld = [&](const View& v, int w, int h, bool withShadows, bool withEffects,
                         unsigned mask, RenderStats* st) {
        const Frustum frustum = Frustum::fromMatrix(v.viewProj);
        Mat4 shadowMatrix;
        bool shadowOn = false;
        // With shadowEvery at 3, a map drawn in frame 10 is kept for 11 and 12 and drawn again in
        // 13. At 1 or less it is drawn every frame.
        const bool keepShadowMap =
            m.shadowDrawn &&
            m.frame - m.shadowFrame < static_cast<std::uint64_t>(std::max(1, options_.shadowEvery));
        if (withShadows && options_.shadows && keepShadowMap) {
            // A kept map has to be read with the matrix it was drawn with; the box around the
            // camera's present place would put the shadows somewhere else.
            shadowMatrix = m.shadowViewProj;
            shadowOn = true;
        } else if (withShadows && options_.shadows) {
            // The sun's box around the part of the world in front of the camera.
            const Vec3 focus = v.eye + (v.rotation * Vec3::forward()) * (kShadowHalfExtent * 0.6f);
            const Quat sunTurn = [&] {
                // Builds three perpendicular axes with the sun's direction as forward. When the
                // sun is almost straight overhead, world up is nearly parallel to it and the cross
                // product would shrink to nothing, so world forward takes its place.
                const Vec3 f = env.sunDir;
                Vec3 up = std::fabs(f.y) > 0.99f ? Vec3::forward() : Vec3::up();
                const Vec3 r = cross(up, f).normalized();
                up = cross(f, r);
                // Columns r, up, f as a rotation.
                const float tr = r.x + up.y + f.z;
                Quat q;
                // Each branch computes the largest part of the quaternion first and divides by it,
                // so `s` stays clear of zero. For unturned axes tr = 3, s = 4 and w = 0.25 * 4 =
                // 1.
                if (tr > 0) {
                    const float s = std::sqrt(tr + 1) * 2;
                    q = {(up.z - f.y) / s, (f.x - r.z) / s, (r.y - up.x) / s, 0.25f * s};
                } else if (r.x > up.y && r.x > f.z) {
                    const float s = std::sqrt(1 + r.x - up.y - f.z) * 2;
                    q = {0.25f * s, (up.x + r.y) / s, (f.x + r.z) / s, (up.z - f.y) / s};
                } else if (up.y > f.z) {
                    const float s = std::sqrt(1 + up.y - r.x - f.z) * 2;
                    q = {(up.x + r.y) / s, 0.25f * s, (f.y + up.z) / s, (f.x - r.z) / s};
                } else {
                    const float s = std::sqrt(1 + f.z - r.x - up.y) * 2;
                    q = {(f.x + r.z) / s, (f.y + up.z) / s, 0.25f * s, (r.y - up.x) / s};
                }
                return q.normalized();
            }();
            // The eye sits 120 units towards the sun from the focus. With the box reaching from 1
            // to 260, casters up to 119 units on the sun's side and ground up to 140 units beyond
            // the focus fall inside it.
            const Vec3 lightEye = focus - env.sunDir * 120.f;
            const Mat4 lightVP = Mat4::orthographic(kShadowHalfExtent, kShadowHalfExtent, 1, 260) *
                                 Mat4::view(lightEye, sunTurn);
            m.shadowMap.bind();
            glClear(GL_DEPTH_BUFFER_BIT);
            // Pushes the stored depths slightly away from the light, so a lit surface does not
            // shade itself in stripes through rounding.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(2, 4);
            glDisable(GL_CULL_FACE);
            const Frustum lightFrustum = Frustum::fromMatrix(lightVP);
            // See-through meshes (alpha below 0.99) cast no shadow. The test uses the light's
            // volume and not the camera's, so an object outside the picture can still throw its
            // shadow into it.
            auto casts = [&](const DrawItem& d) {
                return d.shadows && (d.layerBit & mask) &&
                       !(d.material && d.material->color.a < 0.99f) &&
                       lightFrustum.sphereVisible(d.centre, d.radius);
            };
            if (options_.simpleShading) {
                // One instanced draw per shape.
                m.instances.clear();
                // from[k] to from[k + 1] is the range of instances of shape k, and the extra entry
                // closes the last range. Three boxes and two cylinders give 0, 3, 5, 5, 5.
                std::array<std::size_t, kShapes.size() + 1> from{};
                for (std::size_t k = 0; k < kShapes.size(); ++k) {
                    from[k] = m.instances.size() / kInstanceFloats;
                    for (const DrawItem& d : scene.items)
                        if (d.shape == kShapes[k] && casts(d))
                            appendInstance(m.instances, d, m.defaultMaterial);
                }
                from[kShapes.size()] = m.instances.size() / kInstanceFloats;
                m.uploadInstances();
                m.simpleShadow.use();
                setMat4(m.simpleShadow, "uLightViewProj", lightVP);
                for (std::size_t k = 0; k < kShapes.size(); ++k)
                    m.drawInstances(kShapes[k], from[k], from[k + 1] - from[k]);
            } else {
                m.shadow.use();
                setMat4(m.shadow, "uLightViewProj", lightVP);
                for (const DrawItem& d : scene.items) {
                    if (!casts(d)) continue;
                    setMat4(m.shadow, "uModel", d.model);
                    m.shapes[d.shape].draw();
                }
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, currentTarget_);
            // The shadow map has its own size, so the viewport must be set back along with the
            // framebuffer or the view would be drawn at the wrong scale.
            glViewport(0, 0, w, h);
            // Depth -1..1 to texture 0..1 is applied in the shader.
            shadowMatrix = lightVP;
            shadowOn = true;
            m.shadowDrawn = true;
            m.shadowFrame = m.frame;
            m.shadowViewProj = lightVP;
        }

        // Sets the uniforms that the mesh and terrain programs share; the program has to be in use
        // already. It leaves the shadow map on texture unit 0, which is why the later passes bind
        // a colour texture there.
        auto lighting = [&](gl::Program& p) {
            setVec3(p, "uSunDir", env.sunDir);
            setVec3(p, "uSunColor", env.sunColor);
            setVec3(p, "uFillDir", env.fillDir);
            setVec3(p, "uFillColor", env.fillColor);
            setVec3(p, "uAmbient", env.ambient);
            setVec3(p, "uFogColor", env.horizon);
            glUniform1f(p.uniform("uFogDensity"), v.overhead ? 0.f : env.fogDensity);
            setVec3(p, "uEye", v.eye);
            setMat4(p, "uViewProj", v.viewProj);
            setMat4(p, "uShadowMatrix", shadowMatrix);
            glUniform1f(p.uniform("uShadowOn"), shadowOn ? 1.f : 0.f);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m.shadowMap.depthTexture());
            glUniform1i(p.uniform("uShadowMap"), 0);
        };

        gl::Program& meshProgram = options_.simpleShading ? m.simpleMesh : m.mesh;
        gl::Program& terrainProgram = options_.simpleShading ? m.simpleTerrain : m.terrain;

        // The terrain is drawn after the opaque meshes: the ground behind the machines and the
        // props then fails the depth test before its pixels are shaded.
        auto drawTerrain = [&] {
            if (!terrain || !m.terrainGpu.ready() || !options_.terrain) return;
            glDisable(GL_CULL_FACE);
            terrainProgram.use();
            lighting(terrainProgram);
            const TerrainData& td = terrain->terrainData();
            setVec3(terrainProgram, "uCorner", terrain->position());
            setVec3(terrainProgram, "uSize", td.size());
            setVec3(terrainProgram, "uLayer0", {0.30f, 0.46f, 0.18f});
            setVec3(terrainProgram, "uLayer1", {0.40f, 0.27f, 0.16f});
            setVec3(terrainProgram, "uLayer2", {0.50f, 0.49f, 0.46f});
            setVec3(terrainProgram, "uLayer3", {0.80f, 0.70f, 0.47f});
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m.terrainGpu.splat());
            glUniform1i(terrainProgram.uniform("uSplat"), 1);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, m.detail.id());
            glUniform1i(terrainProgram.uniform("uDetail"), 2);
            // The clamp keeps the detail above 0, as TerrainGpu::draw divides by it.
            m.terrainGpu.draw(frustum, terrain->position(), v.eye, true,
                              std::clamp(options_.terrainDetail, 0.1f, 1.0f), st);
        };

        // Meshes: opaque front to back, then the see-through ones back to front.
        std::vector<DrawItem*> opaque, clear;
        for (DrawItem& d : scene.items) {
            if (!options_.meshes) break;
            if (!(d.layerBit & mask) || !frustum.sphereVisible(d.centre, d.radius)) continue;
            // Depth along the view direction, not the straight distance. It is computed before the
            // sorts below, which order by it.
            d.viewDepth = dot(d.centre - v.eye, v.rotation * Vec3::forward());
            const Material* mat = d.material ? d.material : &m.defaultMaterial;
            (mat->color.a < 0.99f ? clear : opaque).push_back(&d);
        }
        std::sort(opaque.begin(), opaque.end(),
                  [](const DrawItem* a, const DrawItem* b) { return a->viewDepth < b->viewDepth; });
        std::sort(clear.begin(), clear.end(),
                  [](const DrawItem* a, const DrawItem* b) { return a->viewDepth > b->viewDepth; });
        meshProgram.use();
        lighting(meshProgram);
        // The world is left-handed and view space is not: outside faces arrive clockwise.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        // Full shading draws one mesh per call, with its values set as uniforms. Back faces are
        // culled again after a plane, so the next shape is not drawn from both sides.
        auto drawItem = [&](const DrawItem& d) {
            const Material* mat = d.material ? d.material : &m.defaultMaterial;
            setMat4(meshProgram, "uModel", d.model);
            const auto nm = normalMatrix(d.model);
            glUniformMatrix3fv(meshProgram.uniform("uNormalMatrix"), 1, GL_FALSE, nm.data());
            glUniform4f(meshProgram.uniform("uColor"), mat->color.r, mat->color.g, mat->color.b,
                        mat->color.a);
            glUniform1i(meshProgram.uniform("uPattern"), patternOf(mat->mainTexture));
            glUniform2f(meshProgram.uniform("uTexOffset"), mat->mainTextureOffset.x,
                        mat->mainTextureOffset.y);
            glUniform2f(meshProgram.uniform("uTexScale"), mat->mainTextureScale.x,
                        mat->mainTextureScale.y);
            setVec3(meshProgram, "uEmission", d.emission);
            // Planes are seen from both sides.
            if (d.shape == MeshShape::Plane) glDisable(GL_CULL_FACE);
            m.shapes[d.shape].draw();
            if (d.shape == MeshShape::Plane) glEnable(GL_CULL_FACE);
            if (st) ++st->meshes;
        };
        // The simple shading draws instances: the opaque meshes one draw per shape (nearest
        // first within it), then the see-through ones one by one from the same upload.
        std::array<std::size_t, kShapes.size() + 1> opaqueFrom{};
        std::size_t clearFrom = 0;
        if (options_.simpleShading) {
            m.instances.clear();
            for (std::size_t k = 0; k < kShapes.size(); ++k) {
                opaqueFrom[k] = m.instances.size() / kInstanceFloats;
                for (const DrawItem* d : opaque)
                    if (d->shape == kShapes[k])
                        appendInstance(m.instances, *d,
                                       d->material ? *d->material : m.defaultMaterial);
            }
            // The see-through meshes follow the opaque ones in their sorted order, so clear[i] is
            // instance clearFrom + i. After five opaque meshes clear[2] is instance 7.
            clearFrom = opaqueFrom[kShapes.size()] = m.instances.size() / kInstanceFloats;
            for (const DrawItem* d : clear)
                appendInstance(m.instances, *d, d->material ? *d->material : m.defaultMaterial);
            m.uploadInstances();
        }
        // Draws a range of the uploaded instances of one shape. uTwoSided is set on every call
        // because the program keeps the value from the shape before.
        auto drawInstanced = [&](MeshShape shape, std::size_t first, std::size_t count) {
            const bool plane = shape == MeshShape::Plane;
            glUniform1i(meshProgram.uniform("uTwoSided"), plane ? 1 : 0);
            if (plane) glDisable(GL_CULL_FACE);
            m.drawInstances(shape, first, count);
            if (plane) glEnable(GL_CULL_FACE);
            if (st) st->meshes += static_cast<int>(count);
        };
        if (options_.simpleShading) {
            for (std::size_t k = 0; k < kShapes.size(); ++k)
                drawInstanced(kShapes[k], opaqueFrom[k], opaqueFrom[k + 1] - opaqueFrom[k]);
        } else {
            for (const DrawItem* d : opaque) drawItem(*d);
        }
        drawTerrain();
        // Sky, after the opaque world: only the pixels nothing covered (depth still at the far
        // plane) run its shader.
        glDepthMask(GL_FALSE);
        // The depth buffer was cleared to the far plane, and the sky lies exactly on it. The usual
        // GL_LESS would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        if (options_.sky) {
            m.sky.use();
            // The view matrix is made at the origin, since the sky depends on the direction alone;
            // leaving out the eye's position also keeps large numbers out of the inverse.
            setMat4(m.sky, "uInvViewProj", inverse(v.proj * Mat4::view({}, v.rotation)));
            setVec3(m.sky, "uZenith", env.zenith);
            setVec3(m.sky, "uHorizon", env.horizon);
            setVec3(m.sky, "uGround", env.ground);
            setVec3(m.sky, "uSunDir", env.sunDir);
            setVec3(m.sky, "uSunGlow", Vec3{1, 0.95f, 0.8f} * env.sunGlow);
            glBindVertexArray(m.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);

        // The see-through meshes with the mesh program again: the sky's is bound now (the mesh
        // program keeps the uniforms the opaque pass set).
        meshProgram.use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through meshes are tested against the depth of the opaque world but write none, so
        // one does not cut away another, or the particles, drawn after it.
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < clear.size(); ++i) {
            if (options_.simpleShading)
                drawInstanced(clear[i]->shape, clearFrom + i, 1);
            else
                drawItem(*clear[i]);
        }
        glDisable(GL_CULL_FACE);

        if (withEffects) {
            // Particles and rain: soft billboards facing the camera.
            m.sprites.clear();
            const Vec3 right = v.rotation * Vec3::right(), up = v.rotation * Vec3::up();
            const double now = engine.time().time;
            // Adds a square of side `size` centred on `p`, as two triangles spanned by the
            // camera's right and up so that it faces the view.
            auto billboard = [&](Vec3 p, float size, Color c) {
                const Vec3 a = p - right * size * 0.5f - up * size * 0.5f;
                const Vec3 rr = right * size, uu = up * size;
                const Vec3 q[4] = {a, a + rr, a + rr + uu, a + uu};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    m.sprites.push_back(
                        {q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
            };
            // Forget effects not playing now (their objects may be gone).
            std::unordered_map<const ParticleEffect*, std::pair<int, double>> seen;
            // Copies over the start times of effects still playing; the rest vanish when the map
            // is replaced.
            for (const ParticleDraw& pd : scene.particles) {
                auto it = m.particleStarts.find(pd.effect);
                if (it != m.particleStarts.end()) seen.insert(*it);
            }
            m.particleStarts = std::move(seen);
            for (const ParticleDraw& pd : scene.particles) {
                const ParticleEffect& e = *pd.effect;
                auto& start = m.particleStarts[&e];
                // A changed play count means the effect was started again, so its age begins at 0
                // once more.
                if (start.first != e.playCount()) start = {e.playCount(), now};
                const float age0 = static_cast<float>(now - start.second);
                const Vec3 origin = pd.world.transformPoint({});
                const int n = std::clamp(e.count, 1, 400);
                for (int i = 0; i < n; ++i) {
                    // Particles are not simulated: their place follows from the index and the age
                    // alone. The step of 7919 keeps a particle's other seeds (seed + 1 to seed +
                    // 3) apart from those of its neighbours.
                    const auto seed = static_cast<std::uint32_t>(i * 7919 + 17);
                    const float life = e.style == ParticleStyle::Pour ? 0.7f : 1.4f;
                    // The particles start evenly spread over one lifetime and then repeat. With n
                    // = 4, life 1.4 and age 0.7, particle 1 is at 0.5 + 0.25 = 0.75 of its life.
                    const float phase = std::fmod(age0 / life + static_cast<float>(i) / n, 1.f);
                    const float t = phase * life;
                    const float ang = hash01(seed) * 2 * kPi;
                    // The square root spreads the points evenly over the disc; without it they
                    // would crowd at the middle. A random 0.25 lands at half the radius.
                    const float rad = std::sqrt(hash01(seed + 1)) * e.radius;
                    Vec3 p = origin + Vec3{std::cos(ang) * rad, 0, std::sin(ang) * rad};
                    Color c = e.color;
                    float size = e.size;
                    if (e.style == ParticleStyle::Pour) {
                        // Free fall, half of 9.8 times t squared: about 2.4 units down at the end
                        // of the 0.7 s life.
                        p.y -= 4.9f * t * t;
                    } else if (e.style == ParticleStyle::Sparkle) {
                        const float sp = 2 + 3 * hash01(seed + 2);
                        p += Vec3{std::cos(ang) * sp * t,
                                  (4 + 2 * hash01(seed + 3)) * t - 4.9f * t * t,
                                  std::sin(ang) * sp * t};
                        c.a *= 1 - phase;
                    } else {
                        // The remaining styles rise slowly, grow to three times their size and
                        // fade. At half of its life a particle has twice its size and 0.35 of its
                        // alpha.
                        p.y += 0.8f * t;
                        size *= 1 + 2 * phase;
                        c.a *= 0.7f * (1 - phase);
                    }
                    billboard(p, size, c);
                }
                if (st) st->particles += n;
            }
            // Marks where the rain begins in the shared list: particles and rain go up in one
            // upload but are drawn in different shader modes.
            const std::size_t particleVerts = m.sprites.size();
            if (scene.raining) {
                // Streaks in a box that travels with the camera.
                const float box = 24, fall = 14;
                const Vec3 down{0.08f, -1, 0.04f};
                for (int i = 0; i < 700; ++i) {
                    const auto seed = static_cast<std::uint32_t>(i * 2654435761u);
                    const float fx = hash01(seed), fz = hash01(seed + 7), fy = hash01(seed + 13);
                    // The height falls with time and wraps within the 24-unit box. fmod keeps the
                    // sign, so negative results are lifted by one box: fy = 0.5 at 2 s gives 18 -
                    // 28 = -10, which becomes 14.
                    float y = std::fmod(fy * box * 1.5f - static_cast<float>(now) * fall, box);
                    if (y < 0) y += box;
                    // Streaks start up to 24 units to each side of the eye and from 9.6 below to
                    // 14.4 above it, so the camera stays inside the rain wherever it goes.
                    const Vec3 base{v.eye.x + (fx - 0.5f) * 2 * box, v.eye.y - box * 0.4f + y,
                                    v.eye.z + (fz - 0.5f) * 2 * box};
                    const Vec3 tip = base + down * 0.7f;
                    const Vec3 across = right * 0.025f;
                    const Color c{0.78f, 0.82f, 0.9f, 0.38f};
                    const Vec3 q[4] = {base - across, base + across, tip + across, tip - across};
                    for (int k : {0, 1, 2, 0, 2, 3})
                        m.sprites.push_back(
                            {q[k].x, q[k].y, q[k].z, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
                }
            }
            if (!m.sprites.empty()) {
                m.sprite.use();
                // Every sampler must see a colour texture, even where the shader does not read
                // it (WebGL refuses the draw while unit 0 still holds the shadow map).
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, m.detail.id());
                setMat4(m.sprite, "uViewProj", v.viewProj);
                m.spriteBatch.replaceVertices(m.sprites.data(),
                                              m.sprites.size() * sizeof(SpriteVertex));
                glUniform1i(m.sprite.uniform("uMode"), 1);
                if (particleVerts) m.spriteBatch.drawArrays(particleVerts);
                if (m.sprites.size() > particleVerts) {
                    glUniform1i(m.sprite.uniform("uMode"), 0);
                    glBindVertexArray(0);
                    m.spriteBatch.bind();
                    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(particleVerts),
                                 static_cast<GLsizei>(m.sprites.size() - particleVerts));
                }
            }
        }
        // Depth writes have to be back on before the next view, or neither its clear nor its
        // opaque meshes would reach the depth buffer.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    };

    // --- cameras that render into textures (the minimap), before the screen
    for (const auto& c : scene.cameras) {
        if (c.camera->targetTexture.empty() || !options_.cameraTextures) continue;
        // A target is made and drawn the first time its name appears, whatever the frame number.
        // After that it is refreshed in frames divisible by cameraTextureEvery, so at 3 in frames
        // 3, 6, 9.
        auto& rt = m.cameraTargets[c.camera->targetTexture];
        if (!rt) {
            rt = std::make_unique<gl::RenderTarget>();
            rt->create(kMinimapSize, kMinimapSize, false);
        } else if (m.frame % static_cast<std::uint64_t>(std::max(1, options_.cameraTextureEvery)) !=
                   0) {
            continue;  // the picture of an earlier frame stays
        }
        // Must be set before drawWorld is called, as the shadow pass returns to this framebuffer.
        currentTarget_ = rt->framebuffer();
        rt->bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawWorld(makeView(c.eye, c.rotation, c.camera, 1.0f), kMinimapSize, kMinimapSize, false,
                  false, c.camera->cullingMask, nullptr);
    }

    currentTarget_ = target;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (main) {
        Vec3 eye = main->eye;
        // A chase camera follows its target's drawn pose, not its last physics state.
        if (poses)
            for (const auto& comp : main->camera->gameObject().components()) {
                GameObject* tgt = nullptr;
                if (auto* f = dynamic_cast<const FollowCamera*>(comp.get());
                    f && f->isActiveAndEnabled())
                    tgt = f->target.get();
                else if (auto* o = dynamic_cast<const OrbitCamera*>(comp.get());
                         o && o->isActiveAndEnabled())
                    tgt = o->target.get();
                if (!tgt) continue;
                for (GameObject* p = tgt; p; p = p->parent())
                    if (poses->tracks(*p)) {
                        // Shifts the eye by the difference between the target's drawn and physical
                        // position. If physics has the body at x = 10 and it is drawn at 9.8, the
                        // eye moves by -0.2, which keeps their distance steady. The nearest
                        // tracked ancestor counts, and only the first follow or orbit component
                        // with a target is used.
                        eye += poses->displayPose(*p, alpha).position - p->transform().position();
                        break;
                    }
                break;
            }
        drawWorld(makeView(eye, main->rotation, main->camera, aspect), width, height, true, true,
                  main->camera->cullingMask, &stats_);
    } else if (terrain) {
        // No camera: look over the terrain from above its middle.
        const Vec3 size = terrain->terrainData().size();
        const Vec3 eye = terrain->position() + Vec3{size.x * 0.5f, size.y + 60, -20};
        drawWorld(makeView(eye, Quat::fromEuler({30, 0, 0}), nullptr, aspect), width, height, true,
                  true, 1u, &stats_);
    } else {
        // The front end: a sky behind the widgets.
        drawWorld(makeView({0, 2, 0}, Quat::fromEuler({-12, 0, 0}), nullptr, aspect), width, height,
                  false, false, 1u, nullptr);
    }

    // --- the widget pass
    if (options_.widgets && painter_) {
        // The particles' vertex list is reused here, which is fine because the world has been
        // drawn by now.
        m.sprites.clear();
        SpriteCanvas canvas(width, height, m.sprites, m.cameraTargets, m.uiTextures);
        painter_->paint(engine, canvas);
        if (!m.sprites.empty()) {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Maps pixels to clip space, with (0, 0) at the lower left. At a width of 800, x = 400
            // becomes 400 * 2 / 800 - 1 = 0, the middle.
            Mat4 ortho = Mat4::translation({-1, -1, 0}) *
                         Mat4::scaling({2.f / static_cast<float>(width),
                                        2.f / static_cast<float>(height), 1});
            if (options_.simpleShading) {
                stats_.widgetDraws = drawRunsBatched(m, canvas.runs, ortho);
            } else {
                m.sprite.use();
                setMat4(m.sprite, "uViewProj", ortho);
                m.spriteBatch.replaceVertices(m.sprites.data(),
                                              m.sprites.size() * sizeof(SpriteVertex));
                m.spriteBatch.bind();
                glActiveTexture(GL_TEXTURE0);
                glUniform1i(m.sprite.uniform("uTexture"), 0);
                stats_.widgetDraws = static_cast<int>(canvas.runs.size());
                for (const auto& run : canvas.runs) {
                    glUniform1i(m.sprite.uniform("uMode"), run.mode);
                    glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : m.detail.id());
                    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                                 static_cast<GLsizei>(run.count));
                }
            }
            glDisable(GL_BLEND);
            glEnable(GL_DEPTH_TEST);
        }
    }
}

}  // namespace gw
