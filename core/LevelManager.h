// Turns the gameplay scene into the level and mode chosen in the menus, keeps the task counters
// the site work advances, and leads the player along the level's checkpoints.
#pragma once

#include <vector>

#include "core/CheckPointClass.h"
#include "core/GameEnums.h"
#include "platform/objects.h"
#include "platform/session.h"
#include "platform/visuals.h"

class LevelManager : public gw::Component {
    GW_COMPONENT(LevelManager)
public:
    struct ClassWide {
        gw::Ref<LevelManager> instance;
        int dumperTasks = 0;
        int excavatorTasks = 0;
        int dumperTotalTasks = 0;
        int excavatorTotalTasks = 0;
        int totalTasks = 0;
    };
    // The level manager of the running level scene; empty once that scene is gone.
    static constexpr gw::PerGame<&ClassWide::instance> instance{};
    // Done so far, advanced only by the site work; zeroed at every level start.
    static constexpr gw::PerGame<&ClassWide::dumperTasks> dumperTasks{};
    static constexpr gw::PerGame<&ClassWide::excavatorTasks> excavatorTasks{};
    // The level's targets; totalTasks is their sum once the setup is over.
    static constexpr gw::PerGame<&ClassWide::dumperTotalTasks> dumperTotalTasks{};
    static constexpr gw::PerGame<&ClassWide::excavatorTotalTasks> excavatorTotalTasks{};
    static constexpr gw::PerGame<&ClassWide::totalTasks> totalTasks{};

    // 0 the dumper truck, 1 the excavator (the vehicle manager's children).
    std::vector<gw::Ref<gw::GameObject>> Player;
    // The extra vehicles, their levels' own sites and start markers: each level with an extra
    // vehicle names its entries in the level table (levels::ExtraVehicle).
    std::vector<gw::Ref<gw::GameObject>> NewDumper;
    gw::Ref<gw::GameObject> Follow_Cam;
    std::vector<gw::Ref<gw::GameObject>> NewLevels;
    std::vector<gw::Ref<gw::GameObject>> NewLevelsPos;
    gw::Ref<gw::GameObject> Stones;
    gw::Ref<gw::GameObject> NewdControl;
    gw::Ref<gw::GameObject> Dumpar_Control;
    gw::Ref<gw::GameObject> Dummy_Dumper;
    gw::Ref<gw::GameObject> rainEnv;
    gw::Ref<gw::GameObject> CarrierEnv;
    gw::Ref<gw::GameObject> Steering;
    gw::Ref<gw::GameObject> NewSetting;
    gw::Ref<gw::GameObject> OldSetting;
    gw::Ref<gw::GameObject> N_V_control;
    gw::Ref<gw::GameObject> Tuch_Off;
    gw::Ref<gw::GameObject> Rain;
    gw::Ref<gw::GameObject> DimLight;
    gw::Ref<gw::GameObject> HightLight;
    gw::Ref<gw::GameObject> arrowEnd12;
    gw::Ref<gw::ParticleEffect> chkPointParticle;
    // One route per level; entry levelno - 1 is the running level's.
    std::vector<CheckPointClass> checkPointParents;
    // "All Audio Sources", found by name at level start.
    gw::Ref<gw::GameObject> vehicleSounds;
    // Parent of the player vehicles, remembered when a vehicle is made the player's.
    gw::Ref<gw::GameObject> vehicles;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Reveals the next checkpoint of the running level's route, if there is one.
    void NextCheckPointOnFunc();
    // The stone-loading level only: hides the guiding arrow 4 s later.
    void Arrow13Off();
    void arrowOff();
    // The difficulty has no effect on a level.
    void SetMode(eModeState modeState);

    static void Describe(gw::ClassBuilder<LevelManager>& c);

private:
    void GetVehiclePos(gw::GameObject* vehicle);
    void FreezeDumper();
    void AllCheckPointOffOnStart();

    int checkPointCounter = 0;
};
