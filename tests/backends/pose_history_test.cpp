// Drawing between physics states: a body is drawn between its last two recorded poses, and one
// moved outside physics (a teleport) is drawn where it is, never swept across the map.
#include "backends/pose_history.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"

namespace {

class PoseHistoryTest : public ::testing::Test {
protected:
    gw::Engine engine;
    gw::PoseHistory history{engine};
    gw::GameObject& body = engine.createObject("Body");
    gw::GameObject& still = engine.createObject("Still");
    void SetUp() override { body.addComponent<gw::Rigidbody>(); }
    void record(gw::Vec3 p) {
        body.transform().setPosition(p);
        history.fixedStep(0.02f);
    }
};

TEST_F(PoseHistoryTest, ABodyIsDrawnBetweenItsLastTwoStates) {
    record({0, 0, 0});
    record({2, 0, 0});
    history.frameDone();
    EXPECT_NEAR(history.displayPose(body, 0.0f).position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(history.displayPose(body, 0.25f).position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(history.displayPose(body, 1.0f).position.x, 2.0f, 1e-5f);
    record({3, 0, 0});
    EXPECT_NEAR(history.displayPose(body, 0.5f).position.x, 2.5f, 1e-5f);
}

TEST_F(PoseHistoryTest, ATeleportedBodyIsDrawnWhereItIs) {
    record({0, 0, 0});
    record({1, 0, 0});
    body.transform().setPosition({100, 0, 0});
    history.frameDone();
    EXPECT_NEAR(history.displayPose(body, 0.5f).position.x, 100.0f, 1e-5f);
    // The next step starts the history again from the new place.
    record({101, 0, 0});
    EXPECT_NEAR(history.displayPose(body, 0.5f).position.x, 101.0f, 1e-5f);
    record({102, 0, 0});
    EXPECT_NEAR(history.displayPose(body, 0.5f).position.x, 101.5f, 1e-5f);
}

TEST_F(PoseHistoryTest, ObjectsWithoutABodyAndBodiesWithOneRecordAreDrawnWhereTheyAre) {
    still.transform().setPosition({5, 6, 7});
    record({4, 0, 0});
    EXPECT_FALSE(history.tracks(still));
    EXPECT_NEAR(history.displayPose(still, 0.5f).position.y, 6.0f, 1e-5f);
    EXPECT_NEAR(history.displayPose(body, 0.5f).position.x, 4.0f, 1e-5f);
}

TEST_F(PoseHistoryTest, ADestroyedBodyLeavesNoRecordBehind) {
    record({0, 0, 0});
    record({1, 0, 0});
    engine.destroy(body);
    engine.frame(0);  // destruction happens at the end of the frame
    history.frameDone();
    history.fixedStep(0.02f);
    gw::GameObject& other = engine.createObject("Other");
    EXPECT_FALSE(history.tracks(other));
}

}  // namespace
