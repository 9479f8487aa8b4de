// Sand falling from a pouring bucket: a column from the bucket's mouth straight down to whatever
// it lands on (the bed, a heap, the ground), its grain streaming downwards, shown while the
// bucket's pour effect runs. It stands on its own (not turning with the bucket) and only looks:
// nothing the game or the physics reads changes.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/visuals.h"

class SandStream : public gw::Component {
    GW_COMPONENT(SandStream)
public:
    // The pour effect's object, in the bucket's mouth: the stream shows while it is active.
    gw::Ref<gw::GameObject> source;
    // What catches it above the ground without being solid: a bed's floor outline, the load in
    // it (each object's box collider, solid or not, else its renderer's box while it shows).
    std::vector<gw::Ref<gw::GameObject>> catchers;
    float width = 0.45f;     // metres across at the mouth; it spreads a little as it falls
    float flowSpeed = 2.5f;  // how fast the grain runs down, in pattern lengths a second
    float longest = 14.0f;   // metres it may fall

    void Start() override;
    void Update() override;

    // Where the stream lands below `mouth`, and whether it shows now.
    gw::Vec3 landing() const { return landing_; }
    bool showing() const { return showing_; }

    static void Describe(gw::ClassBuilder<SandStream>& c);

private:
    gw::Vec3 landing_;
    bool showing_ = false;
    float flow_ = 0;
};
