// The stream is a cylinder scaled to its fall, placed in world space every frame the bucket
// pours; its landing is the first solid thing under the mouth that is not the machine itself.
#include "content/SandStream.h"

#include <cmath>
#include <optional>

#include "platform/physics/physics.h"
#include "platform/terrain.h"

namespace {

// The top of `o`'s box over the point straight below `mouth`, if the point lies on it.
std::optional<float> topUnder(const gw::GameObject& o, gw::Vec3 mouth) {
    gw::Vec3 centre, size;
    if (const auto* box = o.getComponent<gw::BoxCollider>()) {
        centre = box->center();
        size = box->size();
    } else if (const auto* r = o.getComponent<gw::MeshRenderer>(); r && r->isActiveAndEnabled()) {
        centre = r->center;
        size = r->size;
    } else {
        return std::nullopt;
    }
    const gw::Transform& t = o.transform();
    const gw::Vec3 local = t.inverseTransformPoint(mouth);
    if (std::fabs(local.x - centre.x) > size.x / 2 || std::fabs(local.z - centre.z) > size.z / 2)
        return std::nullopt;
    return t.transformPoint({local.x, centre.y + size.y / 2, local.z}).y;
}

}  // namespace

void SandStream::Start() {
    if (auto* r = gameObject().getComponent<gw::MeshRenderer>()) r->setEnabled(false);
}

void SandStream::Update() {
    auto* r = gameObject().getComponent<gw::MeshRenderer>();
    gw::GameObject* from = source.get();
    showing_ = r && from && from->activeInHierarchy();
    if (r) r->setEnabled(showing_);
    if (!showing_) return;
    const gw::Vec3 mouth = from->transform().position();
    if (!std::isfinite(mouth.x) || !std::isfinite(mouth.y) || !std::isfinite(mouth.z)) {
        r->setEnabled(false);
        showing_ = false;
        return;
    }
    const gw::Rigidbody* own = from->getComponentInParent<gw::Rigidbody>();
    float ground = mouth.y - longest;
    if (const gw::Terrain* t = gw::Terrain::active(engine()))
        ground = std::fmax(ground, t->sampleHeight(mouth));
    float bottom = ground;
    if (const auto* world = engine().service<gw::PhysicsWorld>()) {
        // Past the bucket's own walls and the machine's parts, to the first other solid.
        gw::Vec3 start = mouth;
        for (int tries = 0; tries < 4; ++tries) {
            gw::RaycastHit hit;
            if (!world->raycast(start, {0, -1, 0}, start.y - ground, &hit)) break;
            if (hit.rigidbody == nullptr || hit.rigidbody != own) {
                bottom = std::fmax(ground, hit.point.y);
                break;
            }
            start = hit.point - gw::Vec3{0, 0.02f, 0};
        }
    }
    for (const gw::Ref<gw::GameObject>& c : catchers)
        if (const gw::GameObject* o = c.get(); o && o->activeInHierarchy())
            if (const std::optional<float> top = topUnder(*o, mouth); top && *top < mouth.y)
                bottom = std::fmax(bottom, *top);
    const float fall = std::fmax(0.05f, mouth.y - bottom);
    landing_ = {mouth.x, bottom, mouth.z};
    gw::Transform& t = transform();
    t.setPosition({mouth.x, (mouth.y + bottom) / 2, mouth.z});
    t.setRotation({});
    t.setLocalScale({1, 1, 1});
    r->size = {width, fall, width};
    if (r->sharedMaterial) {
        flow_ = std::fmod(flow_ + flowSpeed * engine().time().deltaTime, 1.0f);
        r->sharedMaterial->mainTextureOffset = {0, flow_};
    }
}

void SandStream::Describe(gw::ClassBuilder<SandStream>& c) {
    GW_FIELD(c, source);
    GW_FIELD(c, width);
    GW_FIELD(c, flowSpeed);
    GW_FIELD(c, longest);
}
