// The centre of mass is imposed once at start; an object without a body is left alone.
#include "vehicle/COM.h"
#include "tests/support/scenes.h"

#include <gtest/gtest.h>

namespace {

// The body's centre is read at three moments: after loading, after one frame, and after an
// overwrite followed by three more frames. Together they pin the assignment to the first frame.
TEST(COMTest, SetsTheBodysCentreOfMassAtStart) {
    gw::Engine engine;
    gw::Rigidbody* body = nullptr;
    gwtest::loadScene(engine, [&](gw::Engine& e) {
        auto& o = e.createObject("truck");
        body = &o.addComponent<gw::Rigidbody>();
        o.addComponent<COM>().com = {0, -0.8f, 0.2f};
    });
    EXPECT_EQ(body->centerOfMass(), gw::Vec3{}) << "not before the scene starts";
    engine.runFrames(1);
    EXPECT_EQ(body->centerOfMass(), (gw::Vec3{0, -0.8f, 0.2f}));
    // This value differs from com, so a component that reapplied com each frame would be caught.
    body->setCenterOfMass({1, 1, 1});
    engine.runFrames(3);
    EXPECT_EQ(body->centerOfMass(), (gw::Vec3{1, 1, 1})) << "set once, not every frame";
}

TEST(COMTest, WithoutABodyDoesNothing) {
    gw::Engine engine;
    gw::Rigidbody* childBody = nullptr;
    gwtest::loadScene(engine, [&](gw::Engine& e) {
        auto& o = e.createObject("prop");
        o.addComponent<COM>().com = {0, -1, 0};
        // The body sits on a child, so a lookup that also searched below the object would wrongly
        // move it to {0, -1, 0}.
        childBody = &e.createObject("wheel", &o).addComponent<gw::Rigidbody>();
    });
    engine.runFrames(2);
    EXPECT_EQ(childBody->centerOfMass(), gw::Vec3{}) << "only the body on its own object";
}

}  // namespace
