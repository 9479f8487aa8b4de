// The base of the tests that build a small world: an engine (a game of its own, its class-wide
// values fresh), and the kit's scene and frame helpers at hand.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "tests/support/frames.h"
#include "tests/support/scenes.h"

namespace gwtest {

struct EngineTest : ::testing::Test {
    gw::Engine engine;

    // Builds a one-scene world with `build` and loads it.
    int scene(std::function<void(gw::Engine&)> build) {
        return loadScene(engine, std::move(build));
    }
};

}  // namespace gwtest
