// Each machine where the scene puts it: its level's start is set up again here, headless, to
// project the machine's parts through the follow camera onto the picture; the window's two
// pictures of that start, with and without the machine, must differ over much of that box, and
// apart from its shadow only inside it. A machine drawn elsewhere, at the wrong size or not at all
// fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/passes/render_scene.h"
#include "backends/png_file.h"
#include "backends/render_math.h"
#include "platform/mesh_shapes.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "tests/content/GameWorld.h"

namespace {

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // picture pixels, rows from the top
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    bool holds(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The screen box of every part of `machine` that draws, seen from the window's camera.
Box projectedBox(gw::Engine& e, gw::GameObject& machine, int width, int height) {
    gw::GameObject* eye = e.findIncludingInactive("Main Camera");
    if (!eye) return {};
    const gw::Camera* cam = eye->getComponent<gw::Camera>();
    const gw::View v = gw::makeView(eye->transform().position(), eye->transform().rotation(), cam,
                                    static_cast<float>(width) / static_cast<float>(height));
    Box b;
    for (gw::MeshRenderer* r : machine.getComponentsInChildren<gw::MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        // Only what this camera draws (the map's marker is on a layer of its own).
        if (cam && r->layer >= 0 && r->layer < 32 && !(cam->cullingMask & (1u << r->layer)))
            continue;
        gw::Vec3 lo{-0.5f, -0.5f, -0.5f}, hi{0.5f, 0.5f, 0.5f};
        if (r->shape == gw::MeshShape::Custom) {
            if (!r->mesh || r->mesh->indices.empty()) continue;
            lo = r->mesh->boundsMin;
            hi = r->mesh->boundsMax;
        }
        const gw::Transform& t = r->transform();
        const gw::Mat4 model = gw::Mat4::trs(t.position(), t.rotation(), t.lossyScale()) *
                               gw::Mat4::trs(r->center, gw::Quat::fromEuler(r->rotation), r->size);
        const gw::Mat4 m = v.viewProj * model;
        for (int k = 0; k < 8; ++k) {
            const gw::Vec3 p{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
            float clip[4];
            for (int row = 0; row < 4; ++row)
                clip[row] =
                    m.at(row, 0) * p.x + m.at(row, 1) * p.y + m.at(row, 2) * p.z + m.at(row, 3);
            if (clip[3] <= 0.05f) continue;  // behind the eye
            const float sx = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width);
            const float sy = (0.5f - clip[1] / clip[3] * 0.5f) * static_cast<float>(height);
            b.x0 = std::min(b.x0, sx);
            b.x1 = std::max(b.x1, sx);
            b.y0 = std::min(b.y0, sy);
            b.y1 = std::max(b.y1, sy);
        }
    }
    b.x0 = std::max(b.x0, 0.f);
    b.y0 = std::max(b.y0, 0.f);
    b.x1 = std::min(b.x1, static_cast<float>(width));
    b.y1 = std::min(b.y1, static_cast<float>(height));
    return b;
}

gw::Picture load(const std::string& name) {
    gw::Picture p;
    std::string error;
    EXPECT_TRUE(gw::readPng(name, p, error)) << error;
    return p;
}

// Darker by the same share in every channel: the machine's shadow on what lies behind it.
bool shadowOnly(const gw::Picture& with, const gw::Picture& without, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * with.width + x) * 4;
    float lo = 2, hi = -1;
    for (int c = 0; c < 3; ++c) {
        const float w = with.rgba[i + c], o = without.rgba[i + c];
        if (w > o + 3) return false;
        const float k = (w + 4) / (o + 4);
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
    return hi - lo < 0.12f;
}

bool differs(const gw::Picture& a, const gw::Picture& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
    for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])) > 12)
            return true;
    return false;
}

struct Machine {
    int level;
    const char* name;
    const char* picture;  // as the window's script names it
};

void PrintTo(const Machine& m, std::ostream* os) {
    *os << m.name << " at level " << m.level;
}

struct MachineBoxes : ::testing::TestWithParam<Machine> {};

TEST_P(MachineBoxes, TheMachineCoversItsProjectedBox) {
    const Machine& m = GetParam();
    const gw::Picture with = load(std::string("machine_") + m.picture + ".png");
    const gw::Picture without = load(std::string("machine_") + m.picture + "_without.png");
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);
    ASSERT_GT(with.width, 0);

    GameWorld world;
    gw::Engine& e = world.engine;
    e.store().setString("unlockvideo", "false");
    e.store().setInt("unlocklevelno", 15);
    e.store().setInt("levelno", m.level);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4, 2);  // as the script: the scene, then two frames
    gw::GameObject* machine = e.findIncludingInactive(m.name);
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->activeInHierarchy());
    const Box box = projectedBox(e, *machine, with.width, with.height);
    ASSERT_GT(box.area(), 0.01f * static_cast<float>(with.width * with.height))
        << "the machine should stand in view, large enough to see";

    // What the machine changes: its own pixels and its shadow; of its own, how many lie in
    // its box and how many outside.
    float inside = 0, ownInside = 0, ownOutside = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (!differs(with, without, x, y)) continue;
            const bool in = box.holds(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (in) inside += 1;
            if (!shadowOnly(with, without, x, y)) (in ? ownInside : ownOutside) += 1;
        }
    const std::string where = "box " + std::to_string(box.x0) + "," + std::to_string(box.y0) +
                              " to " + std::to_string(box.x1) + "," + std::to_string(box.y1);
    EXPECT_GT(inside / box.area(), 0.4f) << "the machine's pixels fill its box; " << where;
    // Its shadow falls where it may; what it draws itself lies in its box.
    EXPECT_GT(ownInside, 9 * ownOutside) << where << ": drawn outside its box";
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, MachineBoxes,
                         ::testing::Values(Machine{1, "DumperTruck", "dumper"},
                                           Machine{2, "Excavator", "excavator"},
                                           Machine{11, "NewDumper", "new_dumper"},
                                           Machine{15, "Mixer", "mixer"}));

}  // namespace
