// Toasts: recorded in the trace and kept on screen for their seconds of real time.
#include "platform/toast.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "tests/support/scenes.h"

namespace {

using gw::Engine;
using gw::GameObject;

struct ToastFixture : ::testing::Test {
    Engine engine;
    GameObject* target = nullptr;
    void SetUp() override {
        gwtest::loadScene(engine, [this](Engine& e) {
            target = &e.createObject("Target");
            target->transform().setPosition({10, 0, 20});
            target->transform().setEulerAngles({0, 90, 0});
        });
    }
};

TEST_F(ToastFixture, ToastIsRecordedAndShownForItsSecondsOfRealTime) {
    gw::ToastDisplay display(engine);
    // A time scale of zero stops game time, so the toast can only expire if its countdown runs on
    // real time.
    engine.setTimeScale(0);
    gw::Toast::Show(engine, "No video available", 1.f);
    // An assertion that stops the test, because the next line reads through the pointer.
    ASSERT_NE(gw::Toast::current(engine), nullptr);
    EXPECT_EQ(gw::Toast::current(engine)->text, "No video available");
    // At sixty frames a second this is half of the toast's one second; the forty frames below
    // bring the total to about 1.17 seconds, past its end.
    engine.runFrames(30);
    EXPECT_NE(gw::Toast::current(engine), nullptr);
    engine.runFrames(40);
    EXPECT_EQ(gw::Toast::current(engine), nullptr);
}

}  // namespace
