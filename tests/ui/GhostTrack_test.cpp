// A recorded run read back at any time, and its file surviving a round trip or being refused.
#include "ui/GhostTrack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

GhostTrack::Pose at(float x, float yawDegrees) {
    return {{x, 0.5f, 2 * x}, gw::Quat::angleAxis(yawDegrees, gw::Vec3::up())};
}

// Samples at x = 0, 1, 2 (t = 0, 0.1, 0.2 s), turning 0, 90, 90 degrees.
GhostTrack threeSamples() {
    GhostTrack track;
    track.Record(0.0, at(0, 0));
    track.Record(0.04, at(9, 45));  // same step as the first: not kept
    track.Record(0.1, at(1, 90));
    track.Record(0.2, at(2, 90));
    return track;
}

TEST(GhostTrack, PoseBetweenSamplesIsInterpolated) {
    const GhostTrack track = threeSamples();
    struct Case {
        double time;
        float x, yaw;
    };
    const Case cases[] = {
        {0.0, 0, 0},        {0.05, 0.5f, 45}, {0.1, 1, 90},
        {0.175, 1.75f, 90}, {5.0, 2, 90},  // past the end: the last pose
        {-1.0, 0, 0},                      // before the start: the first
    };
    for (const Case& c : cases) {
        const auto pose = track.PoseAt(c.time);
        ASSERT_TRUE(pose) << c.time;
        EXPECT_NEAR(pose->position.x, c.x, 1e-4) << c.time;
        EXPECT_NEAR(pose->position.z, 2 * c.x, 1e-4) << c.time;
        EXPECT_NEAR(gw::angleBetween(pose->rotation, at(0, c.yaw).rotation), 0, 0.1) << c.time;
    }
    EXPECT_FALSE(GhostTrack{}.PoseAt(0));
}

TEST(GhostTrack, LongFrameRepeatsThePoseForTheStepsItSkipped) {
    GhostTrack track;
    track.Record(0, at(0, 0));
    track.Record(0.35, at(3, 0));  // steps 1, 2, 3 were due
    ASSERT_EQ(track.samples().size(), 4u);
    EXPECT_NEAR(track.PoseAt(0.1)->position.x, 3, 1e-4);
}

TEST(GhostTrack, FileRoundTrip) {
    const GhostTrack track = threeSamples();
    const auto back = GhostTrack::Parse(track.ToText());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->samples().size(), track.samples().size());
    for (double t : {0.0, 0.05, 0.15, 0.2}) {
        EXPECT_NEAR(back->PoseAt(t)->position.x, track.PoseAt(t)->position.x, 1e-3) << t;
        EXPECT_NEAR(gw::angleBetween(back->PoseAt(t)->rotation, track.PoseAt(t)->rotation), 0, 0.1)
            << t;
    }
}

TEST(GhostTrack, DamagedFileIsRefusedWithItsReason) {
    const std::string good = "gwghost 1\n1 2 3 0 0 0 1\n";
    struct Case {
        std::string text, reason;
    };
    const Case cases[] = {
        {"", "not a ghost file"},
        {"gwghost 2\n1 2 3 0 0 0 1\n", "not a ghost file"},
        {"gwghost 1\n", "no samples"},
        {good + "1 2 3 0 0 0\n", "line 3"},             // cut short
        {good + "1 2 x 0 0 0 1\n", "line 3"},           // not a number
        {good + "1 2 3 0 0 0 1 7\n", "line 3"},         // extra field
        {good + "nan 2 3 0 0 0 1\n", "line 3"},         // not finite
        {good + "1 2 3 0 0 0 5\n", "unit quaternion"},  // not a rotation
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GhostTrack::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    EXPECT_TRUE(GhostTrack::Parse(good));
}

}  // namespace
