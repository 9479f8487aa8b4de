// The machines' meshes: boxes, cylinders and cones put together part by part, a little darker
// low down on each part (the light their own bodies shut out).
#include "content/MachineMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/visuals.h"

namespace machine {

namespace {

constexpr gw::Color kRubber{0.07f, 0.07f, 0.075f, 1};
constexpr gw::Color kChassis{0.13f, 0.13f, 0.14f, 1};
constexpr gw::Color kSteel{0.62f, 0.64f, 0.66f, 1};
constexpr gw::Color kChrome{0.82f, 0.84f, 0.86f, 1};
constexpr gw::Color kGlass{0.16f, 0.22f, 0.27f, 1};  // the cab's inside, seen through
constexpr gw::Color kLamp{1.0f, 0.95f, 0.75f, 1};
constexpr gw::Color kAmber{1.0f, 0.55f, 0.05f, 1};
constexpr gw::Color kBlackStripe{0.1f, 0.1f, 0.1f, 1};

class Kit {
public:
    void box(gw::Vec3 at, gw::Vec3 size, gw::Color c, gw::Vec3 turn = {}) {
        add(box_, at, size, c, turn);
    }
    // Along Y unless turned.
    void cylinder(gw::Vec3 at, gw::Vec3 size, gw::Color c, gw::Vec3 turn = {}) {
        add(cylinder_, at, size, c, turn);
    }
    void cone(gw::Vec3 at, gw::Vec3 size, gw::Color c, gw::Vec3 turn = {}) {
        add(cone_, at, size, c, turn);
    }
    void tapered(const gw::MeshData& shape, gw::Vec3 at, gw::Vec3 size, gw::Color c,
                 gw::Vec3 turn = {}) {
        add(shape, at, size, c, turn);
    }
    gw::MeshData take() { return std::move(out_); }

private:
    void add(const gw::MeshData& shape, gw::Vec3 at, gw::Vec3 size, gw::Color c, gw::Vec3 turn) {
        const std::size_t first = out_.vertices.size();
        out_.append(shape, at, gw::Quat::fromEuler(turn), size, c);
        // Each part a shade darker along its lowest fifth: edges read and parts separate.
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t i = first; i < out_.vertices.size(); ++i) {
            lo = std::fmin(lo, out_.vertices[i].py);
            hi = std::fmax(hi, out_.vertices[i].py);
        }
        const float span = hi - lo;
        for (std::size_t i = first; i < out_.vertices.size() && span > 0; ++i) {
            gw::MeshVertex& v = out_.vertices[i];
            const float up = std::fmin(1.0f, (v.py - lo) / span * 5);
            const float shade = 0.78f + 0.22f * up;
            v.r *= shade;
            v.g *= shade;
            v.b *= shade;
        }
    }

    gw::MeshData box_ = gw::makeShapeMesh(gw::MeshShape::Box);
    gw::MeshData cylinder_ = gw::makeTaperedCylinderMesh(1, 14);
    gw::MeshData cone_ = gw::makeTaperedCylinderMesh(0.1f, 8);
    gw::MeshData out_;
};

gw::Color darker(gw::Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

gw::MeshData dumperBody(gw::Color paint) {
    Kit k;
    // Chassis: two rails and cross members, the fuel tank and the battery box on its sides.
    for (float x : {-0.55f, 0.55f}) k.box({x, 0.95f, -0.1f}, {0.22f, 0.34f, 6.3f}, kChassis);
    for (float z : {-2.6f, -1.2f, 0.2f, 1.6f}) k.box({0, 0.95f, z}, {1.1f, 0.2f, 0.18f}, kChassis);
    k.cylinder({-0.92f, 0.85f, 0.3f}, {0.55f, 1.1f, 0.55f}, kSteel, {90, 0, 0});
    k.box({0.9f, 0.85f, 0.3f}, {0.45f, 0.45f, 0.7f}, kChassis);
    // Mudguards over the wheels: painted at the front, black at the back.
    for (float x : {-1.15f, 1.15f}) {
        k.box({x, 1.28f, 2.2f}, {0.62f, 0.1f, 1.35f}, paint);
        k.box({x, 1.2f, -2.2f}, {0.62f, 0.08f, 1.3f}, kChassis);
    }
    // The cab: a painted lower body, glass all round, corner pillars, the roof with a beacon.
    k.box({0, 1.55f, 2.28f}, {2.3f, 0.9f, 1.55f}, paint);
    k.box({0, 2.45f, 2.25f}, {2.16f, 0.9f, 1.42f}, kGlass);
    for (float x : {-1.06f, 1.06f})
        for (float z : {1.56f, 2.94f}) k.box({x, 2.45f, z}, {0.1f, 0.92f, 0.1f}, paint);
    k.box({0, 2.95f, 2.25f}, {2.32f, 0.12f, 1.56f}, paint);
    k.box({0, 1.95f, 3.06f}, {2.3f, 0.1f, 0.06f}, darker(paint, 0.8f));  // below the windscreen
    k.cylinder({0.7f, 3.08f, 1.8f}, {0.2f, 0.16f, 0.2f}, kAmber);
    // Front: grille, headlamps, indicators, bumper, the step under each door.
    k.box({0, 1.45f, 3.07f}, {1.5f, 0.55f, 0.06f}, kChassis);
    for (float x : {-0.84f, 0.84f}) {
        k.box({x, 1.45f, 3.07f}, {0.36f, 0.22f, 0.06f}, kLamp);
        k.box({x * 1.18f, 1.45f, 3.07f}, {0.12f, 0.18f, 0.06f}, kAmber);
        k.box({x * 1.3f, 1.02f, 2.3f}, {0.3f, 0.06f, 0.5f}, kChassis);
    }
    k.box({0, 0.95f, 3.18f}, {2.45f, 0.3f, 0.22f}, kChassis);
    for (int i = 0; i < 5; ++i)  // warning stripes on the bumper
        k.box({-1.0f + 0.5f * static_cast<float>(i), 0.95f, 3.3f}, {0.22f, 0.26f, 0.02f},
              i % 2 ? kBlackStripe : gw::Color{0.95f, 0.76f, 0.05f, 1});
    // Mirrors on arms out from the cab's front corners.
    for (float s : {-1.0f, 1.0f}) {
        k.box({s * 1.3f, 2.4f, 2.95f}, {0.4f, 0.05f, 0.05f}, kChassis);
        k.box({s * 1.5f, 2.35f, 2.95f}, {0.06f, 0.42f, 0.22f}, kChassis);
    }
    // The exhaust stack behind the cab, the air filter beside it.
    k.cylinder({1.0f, 2.6f, 1.42f}, {0.14f, 1.4f, 0.14f}, kChrome);
    k.cylinder({-1.0f, 2.1f, 1.42f}, {0.32f, 0.7f, 0.32f}, kChassis);
    // The tipping ram's foot: a cross member between the rails and its bracket.
    k.box({0, 0.95f, -0.5f}, {1.1f, 0.22f, 0.3f}, kChassis);
    k.box({0, 1.1f, -0.5f}, {0.36f, 0.16f, 0.3f}, kSteel);
    return k.take();
}

gw::MeshData wheel(float diameter, float width, gw::Color rim) {
    Kit k;
    const float r = diameter / 2;
    const gw::Vec3 axle{0, 0, 90};  // a cylinder's Y turned onto X
    k.cylinder({}, {diameter * 0.9f, width, diameter * 0.9f}, kRubber, axle);
    // Tread blocks round the tyre, two rows staggered: they show the wheel turning.
    constexpr int kBlocks = 14;
    for (int i = 0; i < kBlocks; ++i)
        for (int row = 0; row < 2; ++row) {
            const float a = 2 * gw::kPi * (static_cast<float>(i) + 0.5f * row) / kBlocks;
            const float x = (row ? 0.23f : -0.23f) * width;
            k.box({x, std::cos(a) * r * 0.95f, std::sin(a) * r * 0.95f},
                  {width * 0.44f, 0.1f * r, 0.34f * r}, kRubber, {-a / gw::kDeg2Rad, 0, 0});
        }
    for (float side : {-1.0f, 1.0f}) {
        k.cylinder({side * width * 0.47f, 0, 0}, {diameter * 0.58f, 0.08f, diameter * 0.58f}, rim,
                   axle);
        k.cylinder({side * width * 0.52f, 0, 0}, {diameter * 0.22f, 0.08f, diameter * 0.22f},
                   kSteel, axle);
        for (int n = 0; n < 6; ++n) {
            const float a = 2 * gw::kPi * static_cast<float>(n) / 6;
            k.box({side * width * 0.55f, std::cos(a) * r * 0.16f, std::sin(a) * r * 0.16f},
                  {0.04f, 0.05f, 0.05f}, kChrome);
        }
    }
    return k.take();
}

gw::MeshData dumperBed(gw::Color paint) {
    Kit k;
    const gw::Color rib = darker(paint, 0.85f);
    k.box({0, 0.12f, 2.2f}, {2.44f, 0.16f, 4.45f}, paint);  // floor
    for (float s : {-1.0f, 1.0f}) {
        k.box({s * 1.18f, 0.62f, 2.2f}, {0.1f, 1.0f, 4.45f}, paint, {0, 0, s * -4});
        k.box({s * 1.24f, 1.14f, 2.2f}, {0.2f, 0.14f, 4.6f}, rib);  // the top rail, the lip
        for (float z : {0.5f, 1.5f, 2.5f, 3.5f})
            k.box({s * 1.26f, 0.62f, z}, {0.08f, 0.95f, 0.14f}, rib);    // ribs outside
        k.box({s * 0.5f, -0.02f, 2.2f}, {0.16f, 0.2f, 4.4f}, kChassis);  // the beams under
    }
    k.box({0, 0.8f, 4.42f}, {2.5f, 1.45f, 0.12f}, paint);           // front wall
    k.box({0, 1.5f, 5.0f}, {2.5f, 0.1f, 1.2f}, paint, {-6, 0, 0});  // canopy over the cab
    for (float x : {-0.8f, 0.0f, 0.8f}) k.box({x, 1.05f, 4.5f}, {0.12f, 0.9f, 0.12f}, rib);
    k.box({0, 0.6f, 0.05f}, {2.34f, 0.9f, 0.1f}, paint);  // tailgate
    k.cylinder({0, 1.1f, 0.0f}, {0.12f, 2.4f, 0.12f}, kSteel, {0, 0, 90});
    return k.take();
}

gw::MeshData excavatorHouse(gw::Color paint) {
    Kit k;
    // Upper-body space: x across, -y forward, z up.
    k.box({0, 0.35f, -0.05f}, {2.7f, 3.3f, 0.22f}, kChassis);  // the deck
    k.box({0.55f, 0.95f, 0.5f}, {1.55f, 1.9f, 0.95f}, paint);  // engine housing
    k.box({0.55f, 0.95f, 1.01f}, {1.45f, 1.8f, 0.08f}, darker(paint, 0.88f), {6, 0, 0});
    for (float y : {0.4f, 0.7f, 1.0f, 1.3f})  // louvres on the engine cover's side
        k.box({1.34f, y, 0.55f}, {0.02f, 0.16f, 0.5f}, kChassis);
    // The counterweight: a heavy block rounded at the back, in the body's paint (seen from
    // behind it is the machine's face), black and yellow warning stripes across it.
    k.box({0, 1.72f, 0.5f}, {2.7f, 0.55f, 1.0f}, darker(paint, 0.92f));
    k.cylinder({0, 1.98f, 0.5f}, {1.0f, 2.7f, 0.7f}, darker(paint, 0.92f), {0, 0, 90});
    for (int i = 0; i < 9; ++i)
        k.box({-1.2f + 0.3f * static_cast<float>(i), 2.5f, 0.5f}, {0.15f, 0.04f, 0.3f},
              i % 2 ? kBlackStripe : gw::Color{0.95f, 0.76f, 0.05f, 1});
    for (float x : {-0.9f, 0.9f})  // the tail lamps
        k.box({x, 2.45f, 0.85f}, {0.25f, 0.06f, 0.12f}, {0.85f, 0.1f, 0.06f, 1});
    // Exhaust, hand rails, the boom's foot bracket.
    k.cylinder({0.9f, 1.3f, 1.25f}, {0.12f, 0.5f, 0.12f}, kChassis, {90, 0, 0});
    k.box({1.35f, 0.9f, 1.1f}, {0.05f, 1.6f, 0.05f}, paint);
    k.box({0.05f, -1.0f, 0.35f}, {0.7f, 0.7f, 0.7f}, paint);
    // The boom rams' feet, low at the front of the turntable.
    k.box({0, -1.62f, -0.32f}, {1.1f, 0.36f, 0.5f}, kChassis);
    return k.take();
}

gw::MeshData excavatorCab(gw::Color paint) {
    Kit k;
    k.box({0, 0, 0.1f}, {1.0f, 1.3f, 0.5f}, paint);      // the body below the windows
    k.box({0, 0, 0.85f}, {0.94f, 1.24f, 1.0f}, kGlass);  // glass on every side
    for (float x : {-0.47f, 0.47f})
        for (float y : {-0.62f, 0.62f}) k.box({x, y, 0.85f}, {0.07f, 0.07f, 1.0f}, paint);
    k.box({0, 0, 1.4f}, {1.08f, 1.38f, 0.1f}, paint);        // the roof
    k.box({0, -0.7f, 1.34f}, {0.9f, 0.12f, 0.06f}, kLamp);   // work lamps over the windscreen
    k.box({0.55f, 0, 0.9f}, {0.05f, 0.5f, 0.05f}, kChrome);  // the door handle
    return k.take();
}

gw::MeshData excavatorBoom(gw::Color paint) {
    Kit k;
    // The boom bent like a banana: rising steeply from its foot to a knee above the straight
    // line to the stick's joint, then running on flatter to it. Its cylinders are drawn apart,
    // between the parts they move.
    k.box({-1.02f, -0.76f, 0}, {0.5f, 2.6f, 0.55f}, paint, {0, 0, -53.1f});
    k.box({-2.43f, -2.18f, 0}, {0.42f, 1.6f, 0.48f}, paint, {0, 0, -31.3f});
    k.cylinder({-2.04f, -1.53f, 0}, {0.56f, 0.6f, 0.56f}, darker(paint, 0.9f), {90, 0, 0});
    k.cylinder({-2.83f, -2.83f, 0}, {0.4f, 0.56f, 0.4f}, darker(paint, 0.9f), {90, 0, 0});
    // Lugs for the rams: the boom's pair on its underside, the stick's on its back.
    for (float z : {-0.3f, 0.3f}) k.box({-0.95f, -1.08f, z}, {0.3f, 0.3f, 0.08f}, kChassis);
    k.box({-1.42f, -0.65f, 0}, {0.3f, 0.3f, 0.3f}, kChassis);
    return k.take();
}

gw::MeshData excavatorStick(gw::Color paint) {
    Kit k;
    k.box({0, -1.5f, 0}, {0.36f, 3.1f, 0.42f}, paint);
    k.cylinder({0, 0, 0}, {0.46f, 0.5f, 0.46f}, darker(paint, 0.9f), {90, 0, 0});
    // The lever behind the joint that the stick's ram pushes.
    k.box({-0.35f, 0.25f, 0}, {0.3f, 1.0f, 0.36f}, paint, {0, 0, 54.5f});
    k.cylinder({-0.7f, 0.5f, 0}, {0.24f, 0.44f, 0.24f}, kChassis, {90, 0, 0});
    // The bucket's cylinder along its back, and the link at its end.
    k.cylinder({0.32f, -1.3f, 0}, {0.2f, 1.5f, 0.2f}, paint);
    k.cylinder({0.32f, -2.35f, 0}, {0.09f, 0.7f, 0.09f}, kChrome);
    k.box({0.25f, -2.85f, 0}, {0.5f, 0.12f, 0.3f}, kChassis, {0, 0, 30});
    return k.take();
}

gw::MeshData excavatorBucket() {
    Kit k;
    const gw::Color shell{0.48f, 0.46f, 0.42f, 1};
    const gw::Color worn{0.62f, 0.6f, 0.56f, 1};
    k.box({1.1f, 0, 0}, {0.16f, 2.4f, 2.4f}, shell);                                 // the floor
    k.box({0.55f, 1.2f, 0}, {1.2f, 0.16f, 2.4f}, shell, {0, 0, 8});                  // the back
    k.box({0.6f, -1.2f, 0}, {1.1f, 0.16f, 2.4f}, worn, {0, 0, -8});                  // the lip
    for (float z : {-1.2f, 1.2f}) k.box({0.55f, 0, z}, {1.2f, 2.5f, 0.12f}, shell);  // sides
    // Teeth along the lip's edge, pointing out of the mouth.
    for (int i = 0; i < 5; ++i)
        k.cone({-0.15f, -1.25f, -0.96f + 0.48f * static_cast<float>(i)}, {0.2f, 0.4f, 0.14f}, worn,
               {0, 0, 90});
    // The hinge lugs on its back.
    for (float z : {-0.3f, 0.3f}) k.box({1.3f, 0.6f, z}, {0.3f, 0.5f, 0.08f}, kChassis);
    return k.take();
}

gw::MeshData mixerDrum() {
    Kit k;
    const gw::Color drum{0.86f, 0.86f, 0.83f, 1};
    const gw::Color band{0.9f, 0.45f, 0.12f, 1};
    const gw::MeshData taper = gw::makeTaperedCylinderMesh(0.55f, 16);
    k.cylinder({0, 0.4f, 0}, {2.1f, 2.0f, 2.1f}, drum);
    k.tapered(taper, {0, 1.9f, 0}, {2.1f, 1.0f, 2.1f}, drum);  // towards the mouth
    k.tapered(taper, {0, -1.0f, 0}, {2.1f, 0.8f, 2.1f}, drum, {180, 0, 0});
    // Fins winding round the drum: they show the drum turning.
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 0.9f;
        const float y = -0.9f + 0.2f * static_cast<float>(i);
        k.box({std::cos(a) * 1.06f, y, std::sin(a) * 1.06f}, {0.1f, 0.16f, 0.7f}, band,
              {0, -a / gw::kDeg2Rad, 25});
    }
    return k.take();
}

namespace {

void vertex(gw::MeshData& m, gw::Vec3 p, gw::Vec3 n, float u, float v) {
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

// Quads between two rings of a lathed outline, `segments` round, counter-clockwise from outside
// when `outward` (else from inside, for the bore of a pipe).
void band(gw::MeshData& m, std::uint32_t lower, std::uint32_t upper, int segments, bool outward) {
    for (int i = 0; i < segments; ++i) {
        const auto a = lower + static_cast<std::uint32_t>(i), b = a + 1;
        const auto c = upper + static_cast<std::uint32_t>(i), d = c + 1;
        if (outward)
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        else
            m.indices.insert(m.indices.end(), {a, d, c, a, b, d});
    }
}

}  // namespace

namespace {

// A quad a-b-c-d facing `n`, whichever way its corners came.
void quad(gw::MeshData& m, gw::Vec3 a, gw::Vec3 b, gw::Vec3 c, gw::Vec3 d, gw::Vec3 n, gw::Vec2 uvA,
          gw::Vec2 uvB, gw::Vec2 uvC, gw::Vec2 uvD) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    vertex(m, a, n, uvA.x, uvA.y);
    vertex(m, b, n, uvB.x, uvB.y);
    vertex(m, c, n, uvC.x, uvC.y);
    vertex(m, d, n, uvD.x, uvD.y);
    if (dot(cross(b - a, c - a), n) >= 0)
        m.indices.insert(m.indices.end(),
                         {first, first + 1, first + 2, first, first + 2, first + 3});
    else
        m.indices.insert(m.indices.end(),
                         {first, first + 2, first + 1, first, first + 3, first + 2});
}

}  // namespace

gw::MeshData trackLoop(float span, float radius, float width, float thickness) {
    // The loop's centre line in the (z, y) plane from the bottom run's rear end forward, round
    // the front, back along the top and round the rear; each point with its outward normal and
    // its distance along the loop.
    struct Point {
        float z, y, nz, ny, s;
    };
    constexpr int kEnd = 10;
    const float half = span / 2;
    std::vector<Point> path;
    float s = 0;
    const auto add = [&](float z, float y, float nz, float ny) {
        if (!path.empty()) s += std::hypot(z - path.back().z, y - path.back().y);
        path.push_back({z, y, nz, ny, s});
    };
    // The runs are the straight steps between the two ends' arcs; the rear arc ends where the
    // loop began, `s` on at the loop's whole length.
    add(-half, -radius, 0, -1);
    for (int end = 0; end < 2; ++end) {
        const float centre = end == 0 ? half : -half;
        const float from = end == 0 ? -gw::kPi / 2 : gw::kPi / 2;
        for (int i = 0; i <= kEnd; ++i) {
            const float a = from + gw::kPi * static_cast<float>(i) / kEnd;
            add(centre + radius * std::cos(a), radius * std::sin(a), std::cos(a), std::sin(a));
        }
    }
    gw::MeshData m;
    const float x = width / 2;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Point& p = path[i];
        const Point& q = path[i + 1];
        const gw::Vec3 np{0, p.ny, p.nz}, nq{0, q.ny, q.nz};
        const gw::Vec3 po{0, p.y, p.z}, qo{0, q.y, q.z};
        const gw::Vec3 pi = po - np * thickness, qi = qo - nq * thickness;
        const gw::Vec3 n = (np + nq).normalized();
        const gw::Vec3 ax{x, 0, 0};
        // The links' tread outside, their inner face, and the side plates.
        quad(m, po - ax, po + ax, qo + ax, qo - ax, n, {0, p.s}, {1, p.s}, {1, q.s}, {0, q.s});
        quad(m, pi - ax, pi + ax, qi + ax, qi - ax, n * -1.0f, {0, p.s}, {1, p.s}, {1, q.s},
             {0, q.s});
        for (float side : {-1.0f, 1.0f}) {
            const gw::Vec3 sx{side * x, 0, 0};
            quad(m, po + sx, qo + sx, qi + sx, pi + sx, {side, 0, 0}, {0, p.s}, {0, q.s},
                 {0.2f, q.s}, {0.2f, p.s});
        }
    }
    m.fitBounds();
    return m;
}

gw::MeshData trackFrame(float span, float radius, float width) {
    Kit k;
    const float half = span / 2;
    // The frame between the runs, and the idler at the front.
    k.box({0, 0, 0}, {width * 0.4f, radius * 0.9f, span - radius * 1.2f}, kChassis);
    k.cylinder({0, 0, half}, {radius * 1.5f, width * 0.8f, radius * 1.5f}, kChassis, {0, 0, 90});
    k.cylinder({0, 0, half}, {radius * 0.6f, width * 0.9f, radius * 0.6f}, kSteel, {0, 0, 90});
    // Rollers on the bottom run, two carrying the top run.
    constexpr int kRollers = 5;
    for (int i = 0; i < kRollers; ++i) {
        const float z = (static_cast<float>(i) / (kRollers - 1) - 0.5f) * (span - radius * 1.6f);
        k.cylinder({0, -radius * 0.45f, z}, {radius * 0.62f, width * 0.85f, radius * 0.62f}, kSteel,
                   {0, 0, 90});
    }
    for (float z : {-span * 0.2f, span * 0.2f})
        k.cylinder({0, radius * 0.66f, z}, {radius * 0.4f, width * 0.6f, radius * 0.4f}, kSteel,
                   {0, 0, 90});
    return k.take();
}

gw::MeshData sprocket(float radius, float width) {
    Kit k;
    const gw::Vec3 axle{0, 0, 90};
    k.cylinder({}, {radius * 1.6f, width * 0.8f, radius * 1.6f}, kChassis, axle);
    k.cylinder({}, {radius * 0.7f, width * 0.95f, radius * 0.7f}, kSteel, axle);
    // Teeth round the rim, and bolts on the hub: they show it turning.
    constexpr int kTeeth = 9;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = 2 * gw::kPi * static_cast<float>(i) / kTeeth;
        k.box({0, std::cos(a) * radius * 0.85f, std::sin(a) * radius * 0.85f},
              {width * 0.5f, radius * 0.3f, radius * 0.26f}, kSteel, {-a / gw::kDeg2Rad, 0, 0});
        if (i % 3 == 0)
            for (float side : {-1.0f, 1.0f})
                k.box({side * width * 0.48f, std::cos(a) * radius * 0.22f,
                       std::sin(a) * radius * 0.22f},
                      {0.04f, 0.07f, 0.07f}, kChrome);
    }
    return k.take();
}

gw::MeshData concretePipe(float inner) {
    constexpr int kSegments = 16;
    gw::MeshData m;
    const float ro = 0.5f, ri = 0.5f * std::fmin(std::fmax(inner, 0.05f), 0.95f);
    // Outer wall, bore, and the two end rings: each ring of vertices its own, for hard edges.
    const auto ring = [&](float r, float y, float ny, float nr, float v) {
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2 * gw::kPi * static_cast<float>(i) / kSegments;
            const float c = std::cos(a), s = std::sin(a);
            vertex(m, {r * c, y, r * s}, {nr * c, ny, nr * s}, static_cast<float>(i) / kSegments,
                   v);
        }
        return first;
    };
    band(m, ring(ro, -0.5f, 0, 1, 0), ring(ro, 0.5f, 0, 1, 1), kSegments, true);
    band(m, ring(ri, -0.5f, 0, -1, 0), ring(ri, 0.5f, 0, -1, 1), kSegments, false);
    band(m, ring(ri, 0.5f, 1, 0, 0), ring(ro, 0.5f, 1, 0, 1), kSegments, false);
    band(m, ring(ri, -0.5f, -1, 0, 0), ring(ro, -0.5f, -1, 0, 1), kSegments, true);
    m.fitBounds();
    return m;
}

gw::MeshData heap() {
    constexpr int kSegments = 16;
    // The outline from the foot up: steep near the ground at the angle loose sand rests at,
    // rounded over the top.
    constexpr float kOutline[][2] = {{0.5f, -0.5f},  {0.44f, -0.25f}, {0.36f, 0.0f},
                                     {0.26f, 0.22f}, {0.14f, 0.4f},   {0.0f, 0.5f}};
    gw::MeshData m;
    std::uint32_t last = 0;
    for (std::size_t k = 0; k < std::size(kOutline); ++k) {
        const float r = kOutline[k][0], y = kOutline[k][1];
        // The normal from the outline's slope around this point.
        const std::size_t a = k == 0 ? 0 : k - 1, b = std::min(k + 1, std::size(kOutline) - 1);
        const float dr = kOutline[b][0] - kOutline[a][0], dy = kOutline[b][1] - kOutline[a][1];
        const float len = std::sqrt(dr * dr + dy * dy);
        const float nr = dy / len, ny = -dr / len;
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (int i = 0; i <= kSegments; ++i) {
            const float t = 2 * gw::kPi * static_cast<float>(i) / kSegments;
            const float c = std::cos(t), s = std::sin(t);
            vertex(m, {r * c, y, r * s}, gw::Vec3{nr * c, ny, nr * s}.normalized(),
                   static_cast<float>(i) / kSegments * 3, y + 0.5f);
        }
        if (k > 0) band(m, last, first, kSegments, true);
        last = first;
    }
    m.fitBounds();
    return m;
}

gw::MeshData bedLoad() {
    gw::MeshData m;
    m.append(gw::makeShapeMesh(gw::MeshShape::Box), {0, -0.25f, 0}, {}, {1, 0.5f, 1}, {1, 1, 1, 1});
    m.append(heap(), {0, 0.2f, 0}, {}, {1.15f, 0.6f, 1.05f}, {1, 1, 1, 1});
    return m;
}

gw::MeshData rock(int variant) {
    constexpr int kRings = 4, kSegments = 6;
    // A coarse ball pushed in and out at each corner by a fixed amount from the variant, then
    // cut into flat faces.
    const auto bump = [variant](int ring, int seg) {
        const auto h = static_cast<std::uint32_t>(ring * 73856093 ^ (seg % kSegments) * 19349663 ^
                                                  (variant + 1) * 83492791);
        return 0.78f + 0.35f * static_cast<float>((h >> 7) % 1000) / 1000.0f;
    };
    std::vector<gw::Vec3> corners;
    for (int ring = 0; ring <= kRings; ++ring) {
        const float t = gw::kPi * static_cast<float>(ring) / kRings;
        for (int seg = 0; seg <= kSegments; ++seg) {
            const float a = 2 * gw::kPi * static_cast<float>(seg) / kSegments;
            // The poles are one point each; the seam's two columns are the same points.
            const float r = (ring == 0 || ring == kRings) ? bump(ring, 0) : bump(ring, seg);
            corners.push_back(gw::Vec3{std::sin(t) * std::cos(a), -std::cos(t) * 0.8f,
                                       std::sin(t) * std::sin(a)} *
                              (0.5f * r / 1.13f));
        }
    }
    gw::MeshData m;
    const auto at = [&](int ring, int seg) { return corners[ring * (kSegments + 1) + seg]; };
    const auto face = [&](gw::Vec3 a, gw::Vec3 b, gw::Vec3 c) {
        gw::Vec3 n = cross(b - a, c - a);
        if (n.length() < 1e-6f) return;
        n = n.normalized();
        if (dot(n, a + b + c) < 0) {  // outward, whichever way the corners came
            std::swap(b, c);
            n = n * -1.0f;
        }
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (gw::Vec3 p : {a, b, c}) vertex(m, p, n, p.x + 0.5f, p.z + 0.5f);
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int seg = 0; seg < kSegments; ++seg) {
            face(at(ring, seg), at(ring + 1, seg), at(ring + 1, seg + 1));
            face(at(ring, seg), at(ring + 1, seg + 1), at(ring, seg + 1));
        }
    m.fitBounds();
    return m;
}

}  // namespace machine
