// Each support is a short leg standing on the terrain's surface: the spring carries its share of
// the machine's weight with a small sag (the legs are set that much lower, so the machine rests
// at its ground line), and the grip takes the slip out of the point it stands on, up to the
// friction its load allows. The supports push straight up, so a machine standing on a slope
// has nothing pulling it downhill.
#include "vehicle/TrackSupports.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/EventManager.h"
#include "platform/engine.h"
#include "platform/terrain.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
}

std::vector<gw::Vec3> TrackSupports::SupportPoints() const {
    std::vector<gw::Vec3> points;
    const int n = std::max(1, supportsPerTrack);
    points.reserve(2 * static_cast<std::size_t>(n));
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < n; ++i) {
            const float t = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
            points.push_back({side * halfGauge, groundLine, -halfLength + 2 * halfLength * t});
        }
    return points;
}

void TrackSupports::Start() {
    body_ = gameObject().getComponent<gw::Rigidbody>();
}

void TrackSupports::OnEnable() {
    EventManager::SwitchToolControlsEvent.Subscribe(this, &TrackSupports::ToolControls);
}

void TrackSupports::OnDisable() {
    EventManager::SwitchToolControlsEvent.Unsubscribe(this, &TrackSupports::ToolControls);
}

void TrackSupports::ToolControls(bool on) {
    if (on && gameObject().compareTag("NewPlayer")) SettleOnGround();
}

void TrackSupports::SettleOnGround() {
    const gw::Terrain* terrain = gw::Terrain::active(engine());
    if (!terrain) return;
    gw::Transform& frame = transform();
    float rise = -std::numeric_limits<float>::infinity();
    for (const gw::Vec3& local : SupportPoints()) {
        const gw::Vec3 p = frame.transformPoint(local);
        rise = std::max(rise, terrain->sampleHeight(p) - p.y);
    }
    if (!std::isfinite(rise)) return;
    gw::Vec3 at = frame.position();
    at.y += rise;
    frame.setPosition(at);
}

void TrackSupports::FixedUpdate() {
    gw::Rigidbody* body = body_.get();
    const gw::Terrain* terrain = gw::Terrain::active(engine());
    const auto* world = engine().service<gw::PhysicsWorld>();
    if (!body || body->isKinematic() || !body->inWorld() || !terrain || !world) return;
    if (!(frequency > 0) || !std::isfinite(frequency)) return;

    const std::vector<gw::Vec3> points = SupportPoints();
    const float share = body->mass() / static_cast<float>(points.size());
    const float omega = kTwoPi * frequency;
    const float stiffness = share * omega * omega;
    const float damping = 2 * std::max(0.0f, dampingRatio) * share * omega;
    const float sag = world->gravity().length() / (omega * omega);
    const float dt = gw::Time::kFixedDeltaTime;
    gw::Transform& frame = transform();
    for (const gw::Vec3& local : points) {
        const gw::Vec3 p = frame.transformPoint({local.x, local.y - sag, local.z});
        const float depth = std::min(terrain->sampleHeight(p) - p.y, kMaxDepth);
        if (!(depth > 0)) continue;
        const gw::Vec3 v = body->pointVelocity(p);
        const float load = stiffness * depth - damping * v.y;
        if (!(load > 0)) continue;
        gw::Vec3 hold = gw::Vec3{v.x, 0, v.z} * (-share * kGripGain / dt);
        const float most = std::max(0.0f, grip) * load;
        if (const float h = hold.length(); h > most) hold = hold * (most / h);
        body->addForceAtPosition({hold.x, load, hold.z}, p);
    }
}

void TrackSupports::Describe(gw::ClassBuilder<TrackSupports>& c) {
    GW_FIELD(c, halfGauge);
    GW_FIELD(c, halfLength);
    GW_FIELD(c, supportsPerTrack);
    GW_FIELD(c, groundLine);
    GW_FIELD(c, frequency);
    GW_FIELD(c, dampingRatio);
    GW_FIELD(c, grip);
}
