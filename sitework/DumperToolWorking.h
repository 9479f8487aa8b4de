// The dumper's tipping bed: the lever raises the bed and its bar, and a loaded bed raised past
// 20 degrees unloads, flattens the heap and counts the delivery.
#pragma once

#include "platform/objects.h"
#include "platform/session.h"

class DumperToolWorking : public gw::Component {
    GW_COMPONENT(DumperToolWorking)
public:
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Ref<DumperToolWorking> instance;
    };
    // The most recently started one.
    static constexpr gw::PerGame<&ClassWide::instance> instance{};

    gw::Ref<gw::GameObject> dumperBack;
    gw::Ref<gw::GameObject> dumperBackBar;
    float dumperBackSpeed = 25;
    float dumperBackBarSpeed = 70;
    bool ActivateParticles = false;
    float fillingSpeedCounter = 0;
    float counter = 1;
    gw::Ref<gw::GameObject> dumperSand;
    gw::Ref<gw::GameObject> dumperParticles;
    gw::Ref<gw::GameObject> OutsideSand;
    gw::Ref<gw::GameObject> DumperStones;

    static constexpr float kBedLimit = 55.0f;
    static constexpr float kBarLimit = 90.0f;
    static constexpr float kUnloadAngle = 20.0f;
    static constexpr float kSpillFailAngle = 30.0f;
    static constexpr float kStep = 0.01f;
    static constexpr float kFirstEnd = 0.0f;
    static constexpr float kLaterEnd = 0.3f;
    static constexpr float kSandDelay = 1.5f;
    static constexpr float kCompleteDelay = 4.0f;
    // Steps of a whole unload (0.01 at a time from 1 to 0.3 or below, in 32-bit floats).
    static constexpr int kUnloadSteps = 71;

    // Next bed or bar angle from its stored local X angle (0..360), clamped to 0..upper.
    static float NextTiltAngle(float stored, float speed, float dt, float axis, float upper);

    void Start() override;
    void Update() override;

    void Sand();
    void LevelComplete();

    static void Describe(gw::ClassBuilder<DumperToolWorking>& c);

private:
    void Tilt(gw::GameObject* part, float speed, float upper, float axis);
    void UnloadTrigger();
    void UnloadStart();
    gw::Sequence Unload(float value);
    gw::Vec3 DropPoint() const;
    static bool Shown(const gw::Ref<gw::GameObject>& o) { return o && o->activeSelf(); }
};
