// The generated meshes of the machines and their loads: every triangle wound the way its
// normals face (the renderer culls back faces, so a wrongly wound face vanishes), unit normals,
// indices inside the vertex list, and the loads within the unit box their renderers scale.
#include "content/MachineMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The meshes are generated into one table, and the first test takes each through index checks,
// winding, normal length and, where asked, bounds. The index checks come first because the later
// steps read vertices through those indices. The second test builds a pipe of its own and looks
// only at how near its vertices come to the axis.
struct MeshCase {
    std::string name;
    gw::MeshData mesh;
    // Set for the pipe, the heap and the rocks; the other meshes, the bed load among them, skip
    // the bounds checks.
    bool unitSized;
};

std::vector<MeshCase> meshes() {
    const gw::Color paint{0.95f, 0.72f, 0.02f, 1};
    std::vector<MeshCase> all{{"dumper body", machine::dumperBody(paint), false},
                              {"dumper bed", machine::dumperBed(paint), false},
                              {"wheel", machine::wheel(1.1f, 0.5f, paint), false},
                              {"excavator house", machine::excavatorHouse(paint), false},
                              {"excavator cab", machine::excavatorCab(paint), false},
                              {"excavator boom", machine::excavatorBoom(paint), false},
                              {"excavator stick", machine::excavatorStick(paint), false},
                              {"excavator bucket", machine::excavatorBucket(), false},
                              {"mixer drum", machine::mixerDrum(), false},
                              {"track loop", machine::trackLoop(3.66f, 0.42f, 0.6f, 0.1f), false},
                              {"track frame", machine::trackFrame(3.66f, 0.42f, 0.6f), false},
                              {"sprocket", machine::sprocket(0.32f, 0.6f), false},
                              {"concrete pipe", machine::concretePipe(), true},
                              {"heap", machine::heap(), true},
                              {"bed load", machine::bedLoad(), false}};
    for (int v = 0; v < 3; ++v)
        all.push_back({"rock " + std::to_string(v), machine::rock(v), true});
    return all;
}

TEST(MachineMeshes, EveryTriangleFacesTheWayItsNormalsDo) {
    for (const MeshCase& c : meshes()) {
        SCOPED_TRACE(c.name);
        const gw::MeshData& m = c.mesh;
        // An empty list would pass the loops below without testing anything, and a count that is
        // not a multiple of three would make the last i + 2 read past the end.
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        int wrong = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& d = m.vertices[m.indices[i + 2]];
            // With a at the origin, b at (1,0,0) and d at (0,1,0) the product is (0,0,1). Normals
            // along +Z then give a dot product of 3; swapping b and d gives -3, a wrong triangle.
            const gw::Vec3 face = cross(gw::Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz},
                                        gw::Vec3{d.px - a.px, d.py - a.py, d.pz - a.pz});
            // A triangle with almost no area has no dependable direction, so rounding alone could
            // count it as wrong.
            if (face.length() < 1e-7f) continue;  // a pole's sliver
            // The sum is left unscaled because only the sign of the dot product matters.
            const gw::Vec3 n{a.nx + b.nx + d.nx, a.ny + b.ny + d.ny, a.nz + b.nz + d.nz};
            if (dot(face, n) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
        for (const gw::MeshVertex& v : m.vertices)
            ASSERT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-3f);
        if (c.unitSized) {
            EXPECT_GE(m.boundsMin.x, -0.5f - 1e-4f);
            EXPECT_GE(m.boundsMin.y, -0.5f - 1e-4f);
            EXPECT_LE(m.boundsMax.x, 0.5f + 1e-4f);
            EXPECT_LE(m.boundsMax.y, 0.5f + 1e-4f);
            // The box is 1 high, so a unit-sized mesh must fill more than half of it.
            EXPECT_GT(m.boundsMax.y - m.boundsMin.y, 0.5f) << "flattened to nothing";
        }
    }
}

// The pipe is hollow: a ray along its axis through the middle meets no triangle.
TEST(MachineMeshes, APipeCanBeSeenThrough) {
    // The bore runs along Y, so the distance is taken in X and Z. The limit is half of the 0.8
    // passed in: a vertex at x 0.3, z 0.2 lies about 0.36 from the axis and fails.
    const gw::MeshData pipe = machine::concretePipe(0.8f);
    for (const gw::MeshVertex& v : pipe.vertices)
        EXPECT_GE(std::hypot(v.px, v.pz), 0.4f - 1e-4f) << "a vertex inside the bore";
}

}  // namespace
