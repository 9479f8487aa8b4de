// A big mesh cut into chunks: every triangle drawn by exactly one chunk, whose bounds hold it;
// a small mesh stays one chunk.
#include "backends/passes/mesh_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

// `n` small boxes in a ring of radius 100 round the origin.
gw::MeshData ring(int n) {
    const gw::MeshData box = gw::makeShapeMesh(gw::MeshShape::Box);
    gw::MeshData out;
    // Box i stands at angle 2π·i/n, so with n = 20 box 5 is a quarter turn round, at about (0, 2,
    // 100).
    for (int i = 0; i < n; ++i) {
        const float a = 2 * gw::kPi * static_cast<float>(i) / static_cast<float>(n);
        out.append(box, {100 * std::cos(a), 2, 100 * std::sin(a)}, {}, {1, 4, 1}, {1, 1, 1, 1});
    }
    return out;
}

using Triangle = std::array<std::uint32_t, 3>;

TEST(MeshChunks, EveryTriangleIsInExactlyOneChunkThatHoldsIt) {
    const struct {
        const char* name;
        gw::MeshData mesh;
        int grid;
        bool cut;  // more than one chunk
    } cases[] = {
        {"a ring of 1,000 boxes on an 8 x 8 grid", ring(1000), 8, true},
        {"a ring of 1,000 boxes on a 3 x 3 grid", ring(1000), 3, true},
        {"a ring of 20 boxes (too small to cut)", ring(20), 8, false},
        {"a grid of one cell", ring(1000), 1, false},
    };
    for (const auto& k : cases) {
        std::vector<std::uint32_t> indices;
        const std::vector<gw::MeshChunk> chunks = gw::chunkTriangles(k.mesh, k.grid, indices);
        // Only whether the mesh was cut is checked; the exact number of chunks is left free.
        EXPECT_EQ(chunks.size() > 1, k.cut) << k.name;
        // Triangles are counted by their three indices in order, so one that is lost, doubled or
        // has its corners reordered makes the two maps differ.
        std::map<Triangle, int> want, got;
        for (std::size_t t = 0; t + 2 < k.mesh.indices.size(); t += 3)
            ++want[{k.mesh.indices[t], k.mesh.indices[t + 1], k.mesh.indices[t + 2]}];
        std::size_t next = 0;
        for (const gw::MeshChunk& c : chunks) {
            // `first` and `count` are in indices, not triangles: a chunk of 12 triangles starting
            // at 0 has count 36, and the next must start at 36.
            EXPECT_EQ(c.first, next) << k.name << ": chunks follow one another";
            next = c.first + c.count;
            // An assertion, because the loop below would read past the end of `indices` if the
            // range were too long.
            ASSERT_LE(next, indices.size()) << k.name;
            for (std::size_t i = c.first; i < c.first + c.count; i += 3) {
                ++got[{indices[i], indices[i + 1], indices[i + 2]}];
                for (std::size_t j = i; j < i + 3; ++j) {
                    const gw::MeshVertex& v = k.mesh.vertices[indices[j]];
                    // The bounds are inclusive and compared without tolerance, since corners may
                    // lie exactly on them.
                    EXPECT_TRUE(v.px >= c.lo.x && v.px <= c.hi.x && v.py >= c.lo.y &&
                                v.py <= c.hi.y && v.pz >= c.lo.z && v.pz <= c.hi.z)
                        << k.name;
                }
            }
        }
        // Together with the check on `first`, this leaves no index outside the chunks.
        EXPECT_EQ(next, indices.size()) << k.name;
        EXPECT_EQ(got, want) << k.name;
    }
}

TEST(MeshChunks, AnEmptyMeshHasNoChunks) {
    // Filled beforehand so that the last check proves old contents are cleared even when there is
    // nothing to write.
    std::vector<std::uint32_t> indices{1, 2, 3};
    EXPECT_TRUE(gw::chunkTriangles(gw::MeshData{}, 8, indices).empty());
    EXPECT_TRUE(indices.empty());
}

}  // namespace
