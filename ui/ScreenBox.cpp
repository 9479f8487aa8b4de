/*
 * Projects the eight box corners of each drawn mesh under an object and grows one rectangle round
 * the points the camera can place. The recursion in addMeshes shares a single Extent, which
 * screenBoxOf turns into a position and size. The result bounds boxes, not outlines, so it can be
 * larger than what is seen.
 */
#include "ui/ScreenBox.h"

#include <algorithm>
#include <array>

#include "platform/mesh_shapes.h"
#include "platform/transform.h"

namespace gw {

namespace {

struct Extent {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first point sets all four edges; growing from the zero defaults would always take in the
    // screen's origin.
    void add(Vec2 p) {
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
};

void addMeshes(const GameObject& o, const Camera& cam, int width, int height, Extent& out) {
    if (!o.activeSelf()) return;
    const Transform& t = o.transform();
    for (const auto& c : o.components()) {
        const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
        if (!mr || !mr->isActiveAndEnabled()) continue;
        // The unit shape's box, or a custom mesh's own, before the renderer's size and turn.
        Vec3 lo{-0.5f, -0.5f, -0.5f}, hi{0.5f, 0.5f, 0.5f};
        if (mr->shape == MeshShape::Custom) {
            if (!mr->mesh || mr->mesh->indices.empty()) continue;
            lo = mr->mesh->boundsMin, hi = mr->mesh->boundsMax;
        }
        const Quat turn = Quat::fromEuler(mr->rotation);
        for (int k = 0; k < 8; ++k) {
            // The bits of k pick the sides: k = 5 is high x, low y, high z.
            const Vec3 corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
            // Size, then turn, then centre, all before the object's own transform; another order
            // would misplace the box.
            const Vec3 world = t.transformPoint(mr->center + turn * scale(corner, mr->size));
            if (auto p = cam.worldToScreenPoint(world, width, height)) out.add(*p);
        }
    }
    for (const GameObject* child : o.children()) addMeshes(*child, cam, width, height, out);
}

}  // namespace

std::optional<Rect> screenBoxOf(const GameObject& object, const Camera& camera, int width,
                                int height) {
    Extent e;
    addMeshes(object, camera, width, height, e);
    if (!e.any) return std::nullopt;
    return Rect{e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
}

// A box from 0 to 10 and one starting at 10 do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace gw
