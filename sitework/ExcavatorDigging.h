// The digging probe in the bucket: finds the terrain surface above it, loads the bucket while
// it is curled under the ground, and counts a pour into the dumper's loading zone.
#pragma once

#include <string_view>

#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/session.h"

class ExcavatorDigging : public gw::Component {
    GW_COMPONENT_NAMED(ExcavatorDigging, "ExcavatorDiging")
public:
    // The name the probe object carries; only a probe of this name loads on terrain entry.
    static constexpr std::string_view kProbeName = "DiggingProbe";
    static constexpr float kStopParticlesDelay = 2.0f;
    static constexpr float kLevelCompleteDelay = 1.5f;

    gw::RaycastHit hit;
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Vec3 hitPoint;
        bool isdigg = false;
    };
    // Written by the probe every frame; read by the terrain deformation.
    static constexpr gw::PerGame<&ClassWide::hitPoint> hitPoint{};
    static constexpr gw::PerGame<&ClassWide::isdigg> isdigg{};
    gw::Ref<gw::GameObject> particles;
    gw::Ref<gw::GameObject> toolColliders;
    gw::Ref<gw::GameObject> sand;
    bool fillingSand = false;

    void Start() override;
    void Update() override;
    // A probe that is switched off or unloaded stops the digging it was doing, so no later
    // level digs without a probe under its ground.
    void OnDisable() override;
    void OnTriggerEnter(gw::Collider& other) override;
    void OnTriggerStay(gw::Collider& other) override;
    void OnTriggerExit(gw::Collider& other) override;

    void StopParticles();
    void LevelComplete();

    static void Describe(gw::ClassBuilder<ExcavatorDigging>& c);

private:
    // How far above the surface at its spot the probe still casts its ray.
    static constexpr float kSurfaceMargin = 0.5f;
    bool MayBeUnderGround(gw::Vec3 from) const;
    void SetToolCollidersTrigger(bool trigger);
    void PourIfOpened();
    static bool Shown(const gw::Ref<gw::GameObject>& o) { return o && o->activeSelf(); }
    void SetDigging(bool digging);

    // This probe was the last to report digging.
    bool digging_ = false;
};
