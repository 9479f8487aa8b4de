// The dumper's load and its arrivals: shows the level's load, grows the sand heap at each
// counted pour, and reacts to parking, water and checkpoint zones and to stones it touches.
#pragma once

#include "platform/objects.h"
#include "platform/physics/physics.h"

class DumperTruckTasks : public gw::Component {
    GW_COMPONENT(DumperTruckTasks)
public:
    gw::Ref<gw::GameObject> DumperSand;
    gw::Ref<gw::GameObject> escavatorSand;
    float fillingSpeedCounter = 0;
    float counter = 0;
    gw::Ref<gw::GameObject> UperCollider;
    gw::Ref<gw::GameObject> stones;
    gw::Ref<gw::GameObject> pipes;

    static constexpr float kStep = 0.01f;
    static constexpr float kFillEnd = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(gw::Collider& other) override;
    void OnCollisionEnter(const gw::Collision& collision) override;

    void DumperSandFilling();
    void DumperUpperCollider(bool show);
    void DumperSandScale();
    void DumperStones(bool show);
    void Dumperpipes(bool show);

    static void Describe(gw::ClassBuilder<DumperTruckTasks>& c);

private:
    gw::Sequence Fill(float value);
    void Park(gw::GameObject& zone);
    void ReachCheckPoint(gw::GameObject& checkPoint);
    void Stop();
};
