// Carries a tracked machine on its tracks: a row of supports under each track meets the
// terrain's surface with a spring and a damper, and the tracks' grip keeps the machine from
// sliding; the machine's own drive moves it. Its box passes through the terrain meanwhile.
#pragma once

#include <vector>

#include "platform/objects.h"
#include "platform/physics/physics.h"

class TrackSupports : public gw::Component {
    GW_COMPONENT(TrackSupports)
public:
    // The tracks' centre lines stand at +-halfGauge; each carries supportsPerTrack supports
    // spread evenly from -halfLength to +halfLength, all in the machine's space.
    float halfGauge = 1.35f;
    float halfLength = 1.8f;
    int supportsPerTrack = 4;
    // The machine's local height that rests on the ground: its box's underside.
    float groundLine = 0.3f;
    // The machine bouncing on its supports: how fast (hertz) and how damped (1 = no overshoot).
    float frequency = 2.5f;
    float dampingRatio = 0.8f;
    // The tracks' friction on the ground.
    float grip = 1.0f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // Moves the machine straight up or down until its support nearest the ground stands on it.
    void SettleOnGround();

    // Where the supports meet the ground at rest, in the machine's space: left track first,
    // rear to front.
    std::vector<gw::Vec3> SupportPoints() const;

    static void Describe(gw::ClassBuilder<TrackSupports>& c);

private:
    // The player's machine is held still where it is while its tools are worked: it must be
    // standing on its tracks then, not still dropping from its start marker.
    void ToolControls(bool on);

    gw::Ref<gw::Rigidbody> body_;
    // The part of a support's slip taken away each step: below one, so the supports' shares
    // of the machine's turning never overshoot.
    static constexpr float kGripGain = 0.5f;
    // Deeper than this, a support pushes no harder (a machine put into the ground rises).
    static constexpr float kMaxDepth = 0.5f;
};
