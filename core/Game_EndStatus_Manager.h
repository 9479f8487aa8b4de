// Acts on the first outcome of a level: stops the game world and, on completion, saves the
// player's progress, money and the rate-us counter.
#pragma once

#include "platform/objects.h"

class Game_EndStatus_Manager : public gw::Component {
    GW_COMPONENT(Game_EndStatus_Manager)
public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    static void Describe(gw::ClassBuilder<Game_EndStatus_Manager>& c);

private:
    void LevelComplete();
    void LevelFail();
    void TimesUp();
    void CheckRateUsDialoge();
    // Failure and time-up end the level the same way.
    void EndWithoutProgress();
    void StopTheWorld();

    bool isdone = false;
};
