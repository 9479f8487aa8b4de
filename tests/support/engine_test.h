// The base of the tests that build a small world: an engine, the class-wide values reset before
// and after each test, and the kit's scene and frame helpers at hand.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "tests/support/class_wide.h"
#include "tests/support/frames.h"
#include "tests/support/scenes.h"

namespace gwtest {

// For tests that make their own engines: only the reset before and after.
struct FreshValuesTest : ::testing::Test {
    void SetUp() override { resetClassWideValues(); }
    void TearDown() override { resetClassWideValues(); }
};

struct EngineTest : FreshValuesTest {
    gw::Engine engine;

    // Builds a one-scene world with `build` and loads it.
    int scene(std::function<void(gw::Engine&)> build) {
        return loadScene(engine, std::move(build));
    }
};

}  // namespace gwtest
