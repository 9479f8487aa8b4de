// The gameplay scene: all fifteen levels of both modes in one scene.
#pragma once

namespace gw {
class Engine;
}

void buildGameplayScene(gw::Engine& e);
