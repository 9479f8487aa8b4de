// The machines' meshes: boxes, cylinders and cones put together part by part, a little darker
// low down on each part (the light their own bodies shut out).
#include "content/MachineMeshes.h"

#include <cmath>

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
    // The ram's foot on the chassis, under the bed.
    k.box({0, 1.2f, -1.2f}, {0.5f, 0.2f, 0.5f}, kChassis);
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
    // The counterweight: a heavy block rounded at the back.
    k.box({0, 1.72f, 0.5f}, {2.7f, 0.55f, 1.0f}, kChassis);
    k.cylinder({0, 1.98f, 0.5f}, {1.0f, 2.7f, 0.7f}, kChassis, {0, 0, 90});
    k.box({0, 2.2f, 0.5f}, {2.0f, 0.05f, 0.14f}, {0.95f, 0.76f, 0.05f, 1});
    // Exhaust, hand rails, the boom's foot bracket.
    k.cylinder({0.9f, 1.3f, 1.25f}, {0.12f, 0.5f, 0.12f}, kChassis, {90, 0, 0});
    k.box({1.35f, 0.9f, 1.1f}, {0.05f, 1.6f, 0.05f}, paint);
    k.box({0.05f, -1.0f, 0.35f}, {0.7f, 0.7f, 0.7f}, paint);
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
    // The boom as two plates meeting at a knee, thicker near its foot.
    k.box({-0.7f, -1.0f, 0}, {0.5f, 2.5f, 0.55f}, paint, {0, 0, -30});
    k.box({-2.15f, -2.25f, 0}, {0.42f, 1.6f, 0.48f}, paint, {0, 0, -60});
    k.cylinder({-1.35f, -1.9f, 0}, {0.6f, 0.62f, 0.6f}, darker(paint, 0.9f), {90, 0, 0});
    // Its lifting cylinder below, barrel and rod.
    k.cylinder({-0.55f, -1.55f, 0}, {0.26f, 1.6f, 0.26f}, paint, {0, 0, -25});
    k.cylinder({-0.05f, -0.55f, 0}, {0.12f, 0.9f, 0.12f}, kChrome, {0, 0, -25});
    // The stick's cylinder, on the boom's back.
    k.cylinder({-1.85f, -1.15f, 0}, {0.22f, 1.5f, 0.22f}, paint, {0, 0, -75});
    k.cylinder({-2.7f, -1.35f, 0}, {0.1f, 0.8f, 0.1f}, kChrome, {0, 0, -75});
    return k.take();
}

gw::MeshData excavatorStick(gw::Color paint) {
    Kit k;
    k.box({0, -1.5f, 0}, {0.36f, 3.1f, 0.42f}, paint);
    k.cylinder({0, 0, 0}, {0.46f, 0.5f, 0.46f}, darker(paint, 0.9f), {90, 0, 0});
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

}  // namespace machine
