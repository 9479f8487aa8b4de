// A held stone is moved by the cup, not by the physics: it is kinematic and its collider is off
// until it drops, so it neither shoves the machine that carries it nor is thrown out of the cup
// by a sudden stop or a long frame.
#include "sitework/BucketGrip.h"

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "sitework/ExcavatorToolsWorking.h"

namespace {

void setHeld(gw::GameObject& stone, bool held) {
    if (auto* body = stone.getComponent<gw::Rigidbody>()) {
        body->setIsKinematic(held);
        if (!held) {
            body->setVelocity({});
            body->setAngularVelocity({});
        }
    }
    if (auto* box = stone.getComponent<gw::BoxCollider>()) box->setEnabled(!held);
}

}  // namespace

void BucketGrip::Start() {
    stones_.clear();
    for (gw::GameObject* root : engine().roots())
        for (gw::Rigidbody* body : root->getComponentsInChildren<gw::Rigidbody>(true))
            if (body->gameObject().compareTag("stone")) stones_.emplace_back(&body->gameObject());
}

bool BucketGrip::Curled() const {
    const gw::GameObject* joint = bucketJoint.get();
    return joint && ExcavatorToolsWorking::ShovelUpAt(joint->transform().localEulerAngles().z);
}

gw::GameObject* BucketGrip::StoneInCup() const {
    const gw::GameObject* frame = cup.get();
    if (!frame) return nullptr;
    for (const auto& ref : stones_) {
        gw::GameObject* stone = ref.get();
        if (!stone || !stone->activeInHierarchy() || !stone->compareTag("stone")) continue;
        const gw::Vec3 p = frame->transform().inverseTransformPoint(stone->transform().position());
        if (p.x >= insideMin.x && p.x <= insideMax.x && p.y >= insideMin.y && p.y <= insideMax.y &&
            p.z >= insideMin.z && p.z <= insideMax.z)
            return stone;
    }
    return nullptr;
}

void BucketGrip::Take(gw::GameObject& stone) {
    const gw::Transform& frame = cup->transform();
    heldAt_ = frame.inverseTransformPoint(stone.transform().position());
    heldTurn_ = frame.rotation().inverse() * stone.transform().rotation();
    held_ = &stone;
    setHeld(stone, true);
}

void BucketGrip::Release() {
    if (gw::GameObject* stone = held_.get()) setHeld(*stone, false);
    held_ = nullptr;
}

void BucketGrip::Update() {
    gw::GameObject* frame = cup.get();
    // Let go when the bucket opens, and when something else has taken the stone elsewhere.
    if (held_ && (!frame || !held_->activeInHierarchy() || !Curled() ||
                  (held_->transform().position() - placedAt_).length() > kMovedAway))
        Release();
    if (!frame) return;
    if (!held_ && Curled())
        if (gw::GameObject* stone = StoneInCup()) Take(*stone);
    if (gw::GameObject* stone = held_.get()) {
        placedAt_ = frame->transform().transformPoint(heldAt_);
        stone->transform().setPosition(placedAt_);
        stone->transform().setRotation(frame->transform().rotation() * heldTurn_);
    }
}

void BucketGrip::OnDisable() {
    Release();
}

void BucketGrip::Describe(gw::ClassBuilder<BucketGrip>& c) {
    GW_FIELD(c, cup);
    GW_FIELD(c, bucketJoint);
    GW_FIELD(c, insideMin);
    GW_FIELD(c, insideMax);
}
