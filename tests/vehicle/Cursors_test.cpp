// One marker per press, at the component's position, unrotated.
#include "vehicle/Cursors.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "tests/support/engine_test.h"

namespace {

// Holds a hidden template and a holder that is both moved and turned. The turn matters: copies
// must take the holder's position but not its rotation.
struct CursorsFixture : gwtest::EngineTest {
    gw::GameObject* marker = nullptr;
    gw::GameObject* holder = nullptr;

    void build(bool withTemplate) {
        gwtest::loadScene(engine, [this, withTemplate](gw::Engine& e) {
            marker = &e.createObject("marker");
            marker->setActive(false);
            holder = &e.createObject("cursor");
            holder->transform().setPosition({3, 4, 5});
            holder->transform().setEulerAngles({0, 90, 0});
            auto& c = holder->addComponent<Cursors>();
            if (withTemplate) c.PointofI = marker;
        });
    }
    // Counts root objects whose name starts with "marker", leaving out the template itself.
    // Matching the start only lets a copy carry a suffix, and looking at roots means that a marker
    // parented to the holder would not be counted.
    int markers() const {
        int n = 0;
        for (auto* r : engine.roots())
            if (r != marker && r->name().rfind("marker", 0) == 0) ++n;
        return n;
    }
    std::vector<gw::GameObject*> copies() const {
        std::vector<gw::GameObject*> out;
        for (auto* r : engine.roots())
            if (r != marker && r->name().rfind("marker", 0) == 0) out.push_back(r);
        return out;
    }
};

// A press held for five frames gives one marker and the release gives none, so the trigger is the
// start of a press and not the pointer being down.
TEST_F(CursorsFixture, HoldingMakesOneMarkerAndEachNewPressAnother) {
    build(true);
    engine.input().pressPointer({10, 10});
    engine.runFrames(5);
    EXPECT_EQ(markers(), 1);
    engine.input().releasePointer({10, 10});
    engine.runFrames(2);
    EXPECT_EQ(markers(), 1);
    engine.input().pressPointer({20, 20});
    engine.runFrames(1);
    EXPECT_EQ(markers(), 2);
    for (auto* r : engine.roots()) {
        if (r == marker || r->name().rfind("marker", 0) != 0) continue;
        EXPECT_EQ(r->transform().position(), (gw::Vec3{3, 4, 5}));
        EXPECT_EQ(r->transform().rotation(), gw::Quat::identity());
    }
}

// The template is inactive, so the component has to switch each copy on without touching the
// original.
TEST_F(CursorsFixture, MarkersAreShownThoughTheTemplateIsHidden) {
    build(true);
    ASSERT_FALSE(marker->activeSelf());
    engine.input().pressPointer({10, 10});
    engine.runFrames(1);
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_TRUE(copies()[0]->activeInHierarchy());
    EXPECT_FALSE(marker->activeSelf()) << "the template itself stays hidden";
}

TEST_F(CursorsFixture, NoTemplateMakesNothing) {
    // With PointofI left unset a press must pass quietly, with no copy made.
    build(false);
    engine.input().pressPointer({10, 10});
    engine.runFrames(2);
    EXPECT_EQ(markers(), 0);
}

}  // namespace
