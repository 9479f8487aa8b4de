// The last two physics states of every body, so the window can draw the world between them:
// physics moves in 0.02 s steps, the display refreshes at its own rate, and drawing each body
// at its pose interpolated by the time gathered since the last step keeps motion smooth.
#pragma once

#include <unordered_map>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/objects.h"
#include "platform/ref.h"

namespace gw {

class GameObject;

struct Pose {
    Vec3 position;
    Quat rotation;
};

class PoseHistory : public EngineModule {
public:
    // Add it after the physics world, so each record follows that step's motion.
    explicit PoseHistory(Engine& engine);
    ~PoseHistory() override;
    PoseHistory(const PoseHistory&) = delete;
    PoseHistory& operator=(const PoseHistory&) = delete;

    void fixedStep(float dt) override;
    // Call after each engine frame: a body moved outside physics since its last record starts
    // its history again, so a teleport is never drawn as a sweep.
    void frameDone();
    void sceneUnloading() override { poses_.clear(); }

    // Where to draw a body's object: between its last two physics poses by `alpha` (0..1, the
    // fraction of a step gathered since the last). An object that is not a body, has fewer
    // than two records, or was moved since the last step (a teleport, a reset) is drawn where
    // it is.
    Pose displayPose(const GameObject& object, float alpha) const;
    bool tracks(const GameObject& object) const { return poses_.count(&object) != 0; }

private:
    struct Record {
        Pose previous, current;
        int steps = 0;
        std::uint64_t version = 0;  // the transform's version when recorded
        Ref<GameObject> object;     // empty once the object is gone (its address may be reused)
    };
    Engine& engine_;
    std::unordered_map<const GameObject*, Record> poses_;
};

}  // namespace gw
