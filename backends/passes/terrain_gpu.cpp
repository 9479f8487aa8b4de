// The terrain's GPU copy and its upkeep.
#include "backends/passes/terrain_gpu.h"

#include <algorithm>

namespace gw {

// Ends in a full rebuild or in patches for the edits made since serial_. drawn_ is a weak pointer:
// it does not keep the old terrain alive, and once that is gone lock() gives null, which differs
// from the new data.
void TerrainGpu::sync(const std::shared_ptr<TerrainData>& shared, RenderStats& stats) {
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
    // When the edits since serial_ cannot be had, there is nothing to patch from, so everything is
    // built again.
    if (!data.editsSince(serial_, edits)) {
        rebuildAll(data, stats);
        return;
    }
    serial_ = data.editSerial();
    // One flag per tile, so a tile touched by several edits is rebuilt and uploaded once.
    std::vector<char> dirtyTiles(static_cast<std::size_t>(tiling_->tileCount()), 0);
    DirtyRect weights;
    for (const TerrainEdit& e : edits) {
        if (e.heights) {
            for (int t : tiling_->tilesTouched(e.cells))
                dirtyTiles[static_cast<std::size_t>(t)] = 1;
        } else {
            // Paint edits are gathered into one area, baked and uploaded once after the loop.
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

// Fills drawnTiles_, which drawGroup and levelOf read, so it must run for a view before that view
// is drawn. Before the first sync it leaves the list empty.
void TerrainGpu::select(const Frustum& frustum, Vec3 corner, Vec3 eye, const Lod& lod) {
    visible_.clear();
    drawnTiles_.clear();
    if (!tiling_) return;
    for (int tz = 0; tz < tiling_->tilesZ(); ++tz)
        for (int tx = 0; tx < tiling_->tilesX(); ++tx) {
            const int t = tiling_->tileIndex(tx, tz);
            const Tile& tile = tiles_[static_cast<std::size_t>(t)];
            float x0, z0, x1, z1;
            tiling_->tileArea(tx, tz, x0, z0, x1, z1);
            const Vec3 lo = corner + Vec3{x0, tile.minY, z0};
            const Vec3 hi = corner + Vec3{x1, tile.maxY, z1};
            if (!frustum.boxVisible(lo, hi)) continue;
            // The coarsest level whose error, at the tile's nearest point, stays small enough.
            const Vec3 nearest{std::clamp(eye.x, lo.x, hi.x), std::clamp(eye.y, lo.y, hi.y),
                               std::clamp(eye.z, lo.z, hi.z)};
            // Zero when the eye is inside the tile's box, because the clamp then returns the eye
            // itself.
            const float away = distance(nearest, eye);
            // At least one metre, so the allowed error does not shrink to nothing as the eye
            // reaches the ground.
            const float metres = lod.orthographic ? 1.f : std::max(1.f, away);
            // The pixel limit turned into metres at that distance: with 1 pixel allowed, 500
            // pixels per metre and a tile 100 m away, 1 * 100 / 500 = 0.2 m. The floor on the
            // divisor avoids dividing by zero.
            const float allowed = lod.maxPixels * metres / std::max(lod.pixelsPerMetre, 1e-6f);
            // Tried from coarse to fine; level 0 is taken without a test, so a tile too rough for
            // every other level still gets one.
            int level = TerrainTiling::kLevels - 1;
            while (level > 0 && tile.errors[static_cast<std::size_t>(level)] > allowed) --level;
            const bool near =
                away < lod.nearReach || (lod.shadowBox && lod.shadowBox->boxVisible(lo, hi));
            visible_.push_back({distance((lo + hi) * 0.5f, eye), {t, level, near}});
        }
    std::sort(visible_.begin(), visible_.end(),
              [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
    for (const Visible& v : visible_) drawnTiles_.push_back(v.draw);
}

int TerrainGpu::drawGroup(bool near, RenderStats* stats) {
    const bool any = std::any_of(drawnTiles_.begin(), drawnTiles_.end(),
                                 [near](const TileDraw& d) { return d.near == near; });
    if (!any) return 0;
    // Fetched before the mesh is bound, since building a list unbinds the vertex array.
    const IndexSlot& slot = indicesFor(near);
    if (stats) {
        for (const TileDraw& d : drawnTiles_) stats->tilesDrawn += d.near == near ? 1 : 0;
        stats->terrainTriangles += static_cast<int>(slot.count / 3);
    }
    // The element buffer's binding belongs to the bound vertex array, so the mesh comes first and
    // the slot's list is attached to it afterwards.
    vertices_.bind();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(slot.count), GL_UNSIGNED_INT, nullptr);
    return static_cast<int>(slot.count / 3);
}

TerrainGpu::~TerrainGpu() {
    for (IndexSlot& slot : slots_)
        if (slot.ibo) glDeleteBuffers(1, &slot.ibo);
}

void TerrainGpu::appendList(const std::vector<std::uint32_t>& list, std::uint32_t base) {
    for (std::uint32_t i : list) scratchIndices_.push_back(base + i);
}

// Returns a kept list when the store, the group and the tiles with their levels all match, and
// otherwise rebuilds the slot unused for longest. The tiles' order counts too: two tiles changing
// places by distance need a new list.
const TerrainGpu::IndexSlot& TerrainGpu::indicesFor(bool near) {
    ++clock_;
    for (IndexSlot& slot : slots_)
        if (slot.ibo && slot.version == storeVersion_ && slot.near == near &&
            slot.tiles == drawnTiles_) {
            slot.used = clock_;
            return slot;
        }
    // Slots never filled have used = 0, so they are taken before a filled one is replaced. Four
    // slots hold the near and far groups of two views.
    IndexSlot* slot = &slots_[0];
    for (IndexSlot& s : slots_)
        if (s.used < slot->used) slot = &s;
    if (!slot->ibo) glGenBuffers(1, &slot->ibo);
    scratchIndices_.clear();
    // Levels are noted for both groups before listing one, because a near tile's neighbour may be
    // in the far group and still match its level.
    levelOf_.assign(static_cast<std::size_t>(tiling_->tileCount()), -1);
    for (const TileDraw& d : drawnTiles_) levelOf_[static_cast<std::size_t>(d.tile)] = d.level;
    for (const TileDraw& d : drawnTiles_) {
        if (d.near != near) continue;
        // A tile's index lists count from its own first vertex; adding its place in the shared
        // store lets one draw call cover many tiles.
        const auto base = static_cast<std::uint32_t>(d.tile) *
                          static_cast<std::uint32_t>(TerrainTiling::kVerticesPerTile);
        const auto l = static_cast<std::size_t>(d.level);
        appendList(lodGrid_[l], base);
        const int tx = d.tile % tiling_->tilesX(), tz = d.tile / tiling_->tilesX();
        // Across edges 0 to 3: the tile before in z, after in z, before in x, after in x.
        const int nx[4] = {tx, tx, tx - 1, tx + 1}, nz[4] = {tz - 1, tz + 1, tz, tz};
        for (int e = 0; e < 4; ++e) {
            const bool inside =
                nx[e] >= 0 && nz[e] >= 0 && nx[e] < tiling_->tilesX() && nz[e] < tiling_->tilesZ();
            // Equal levels meet without a gap and need no skirt. An undrawn neighbour holds -1,
            // which matches no level, and an edge of the terrain has no neighbour, so both get
            // one.
            if (inside &&
                levelOf_[static_cast<std::size_t>(tiling_->tileIndex(nx[e], nz[e]))] == d.level)
                continue;
            appendList(lodSkirts_[l][static_cast<std::size_t>(e)], base);
        }
    }
    // With no vertex array bound, binding the element buffer cannot replace the index buffer of
    // whichever mesh was drawn last.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(std::uint32_t)),
                 scratchIndices_.data(), GL_DYNAMIC_DRAW);
    slot->count = scratchIndices_.size();
    slot->tiles = drawnTiles_;
    slot->near = near;
    slot->used = clock_;
    slot->version = storeVersion_;
    return *slot;
}

void TerrainGpu::rebuildAll(const TerrainData& data, RenderStats& stats) {
    layout_ = data.layoutVersion();
    serial_ = data.editSerial();
    tiling_ = std::make_unique<TerrainTiling>(data);
    // These lists depend only on the level and the edge, not on the terrain, so they are made once
    // and outlive later rebuilds.
    if (lodGrid_[0].empty())
        for (int l = 0; l < TerrainTiling::kLevels; ++l) {
            const auto k = static_cast<std::size_t>(l);
            lodGrid_[k] = TerrainTiling::gridIndices(l);
            for (int e = 0; e < 4; ++e)
                lodSkirts_[k][static_cast<std::size_t>(e)] = TerrainTiling::skirtIndices(l, e);
        }
    tiles_.clear();
    tiles_.resize(static_cast<std::size_t>(tiling_->tileCount()));
    // Every tile's vertices in one store, tile t from t * kVerticesPerTile.
    std::vector<TerrainVertex> all;
    all.reserve(static_cast<std::size_t>(tiling_->tileCount()) * TerrainTiling::kVerticesPerTile);
    for (int t = 0; t < tiling_->tileCount(); ++t) {
        buildVertices(data, t, tiles_[static_cast<std::size_t>(t)]);
        all.insert(all.end(), scratch_.begin(), scratch_.end());
    }
    const gl::VertexLayout layout{{{0, 3, 0}, {1, 3, 3}}, 6};
    vertices_ = gl::Mesh();
    vertices_.create(layout, all.data(), all.size() * sizeof(TerrainVertex), nullptr, 0);
    // Makes every kept index list stale, even one whose tiles and levels would compare equal.
    ++storeVersion_;
    stats.tilesRebuilt += tiling_->tileCount();
    alphaW_ = data.alphamapWidth();
    alphaH_ = data.alphamapHeight();
    paint_.bakeAll(data);
    paintTexture_.createRgbaLevels(paint_.width(0), paint_.height(0), paint_.levels(),
                                   [&](int level) { return paint_.pixels(level); });
    ++stats.weightUploads;
}

// Leaves the vertices in scratch_ for the caller, who must use them before the next tile is built,
// and renews the height range and errors that select relies on.
void TerrainGpu::buildVertices(const TerrainData& data, int t, Tile& tile) {
    const int tx = t % tiling_->tilesX(), tz = t / tiling_->tilesX();
    tiling_->buildTile(data, tx, tz, scratch_, tile.minY, tile.maxY);
    tile.errors = TerrainTiling::levelErrors(scratch_);
}

int TerrainGpu::levelOf(int t) const {
    for (const TileDraw& d : drawnTiles_)
        if (d.tile == t) return d.level;
    return -1;
}

// Overwrites the tile's own stretch of the store. Its vertex count and place stay the same, so the
// kept index lists remain valid and storeVersion_ does not change.
void TerrainGpu::uploadTile(const TerrainData& data, int t) {
    Tile& tile = tiles_[static_cast<std::size_t>(t)];
    buildVertices(data, t, tile);
    vertices_.updateVertices(
        scratch_.data(), scratch_.size() * sizeof(TerrainVertex),
        static_cast<std::size_t>(t) * TerrainTiling::kVerticesPerTile * sizeof(TerrainVertex));
}

// Bakes only the changed cells, then carries the changed rectangle to each mipmap level, so
// distant ground does not keep the old paint. The level's full width goes along because the pixels
// passed are the whole level's, not the rectangle's alone.
void TerrainGpu::uploadWeights(const TerrainData& data, const DirtyRect& cells) {
    const TexelRect r = paint_.bake(data, cells);
    if (r.empty()) return;
    for (int level = 0; level < paint_.levels(); ++level) {
        const TexelRect l = paint_.atLevel(r, level);
        paintTexture_.updateRgbaFrom(level, l.x, l.y, l.width, l.height, paint_.pixels(level),
                                     paint_.width(level));
    }
}

}  // namespace gw
