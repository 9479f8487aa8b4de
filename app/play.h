// `groundworks play` and the window behind `groundworks run --window`.
#pragma once

#include <string>
#include <vector>

#include "harness/scenario_runner.h"

// Opens the window and plays the game from scene 0 (or straight into a level); the exit status.
int play(const std::vector<std::string>& args);

// Shows a scripted run in a window the size of the device's screen; screenshots read it.
gw::scenario::RunViewFactory windowView();

extern const char* const kPlayHelp;
