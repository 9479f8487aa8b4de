// Builders of the four scenes before a level: launch, main menu, mode selection, level selection.
#pragma once

namespace gw {
class Engine;
}

void buildLaunchScene(gw::Engine& engine);
void buildMainMenuScene(gw::Engine& engine);
void buildModeSelectionScene(gw::Engine& engine);
void buildLevelSelectionScene(gw::Engine& engine);
