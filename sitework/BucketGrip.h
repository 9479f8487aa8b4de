// The excavator's bucket holds a loose stone that lies in its cup while it is curled: the stone
// rides with the cup through lifts, swings and stops, and drops out once the bucket is opened
// past its curl.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/objects.h"

namespace gw {
class Rigidbody;
}

class BucketGrip : public gw::Component {
    GW_COMPONENT(BucketGrip)
public:
    // The cup's frame (the bucket's colliders hang below it) and the bucket's joint, whose angle
    // says whether the bucket is curled.
    gw::Ref<gw::GameObject> cup;
    gw::Ref<gw::GameObject> bucketJoint;
    // The inside of the cup in the cup's frame: a stone whose middle lies in it is held.
    gw::Vec3 insideMin{-0.1f, -1.2f, -1.2f};
    gw::Vec3 insideMax{1.0f, 1.2f, 1.2f};

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The stone held now, or null.
    gw::GameObject* held() const { return held_.get(); }

    static void Describe(gw::ClassBuilder<BucketGrip>& c);

private:
    bool Curled() const;
    gw::GameObject* StoneInCup() const;
    void Take(gw::GameObject& stone);
    void Release();

    // The site's loose stones (tagged "stone", with a body), found when the scene starts.
    std::vector<gw::Ref<gw::GameObject>> stones_;
    gw::Ref<gw::GameObject> held_;
    // Where the held stone sits in the cup's frame.
    gw::Vec3 heldAt_;
    gw::Quat heldTurn_;
    // Where the grip last put it: a held stone found this far from there was moved by something
    // else and is let go.
    gw::Vec3 placedAt_;
    static constexpr float kMovedAway = 0.05f;
};
