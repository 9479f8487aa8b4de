// Records the driven machine's path through a level and, when the player asks for it, shows the
// level's best run beside the player as a translucent copy of the level's machine moving through
// its saved poses. The copy is drawn only (no collider, no shadow) and nothing reads it: physics,
// rules and the log are as without it. It fades out as the player's machine comes near, so it
// never hides the player's own machine nor sits half inside it in the chase view.
// The best run of each level is kept in the store under "ghost1".."ghost15".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/mesh_shapes.h"
#include "platform/objects.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ui/GhostTrack.h"

class GhostRun : public gw::Component {
    GW_COMPONENT(GhostRun)
public:
    // Shows the saved best run (the player's choice, else the settings' `controls.ghost`; see
    // Shown); off: nothing is created.
    bool show = false;
    // Where the ghost is made, in the played level's scene.
    gw::Ref<gw::GameObject> parent;

    // The run just completed is the level's best: keep its recording.
    void SaveBest();
    // The object drawn for the best run (null when none is shown).
    gw::GameObject* ghost() const { return ghost_.get(); }
    const GhostTrack& recording() const { return recording_; }

    // "ghost3": level 3's best run.
    static std::string GhostKey(int level);
    // The player's own switch in the settings dialog: 1 shows the ghost, 0 hides it; absent,
    // the settings' `controls.ghost` decides.
    static constexpr const char* kShowKey = "show_ghost";
    static bool Shown(const gw::Store& store, bool settingsDefault);

    // The machine as drawn, in its own space (its root's position and turn, not its scale):
    // every enabled renderer under it but its wheels, its colours washed towards the ghost's
    // tint.
    static gw::MeshData LookOf(const gw::GameObject& machine);
    // Its wheels, each drawn in its own space, where it stands on the machine.
    struct WheelLook {
        gw::MeshData mesh;
        gw::Vec3 position;  // in the machine's space
        gw::Quat rotation;
        float radius = 0.5f;
        bool steers = false;  // a front wheel
    };
    static std::vector<WheelLook> WheelsOf(const gw::GameObject& machine);
    // The front wheels' turn, degrees about the machine's up (the sign its own turn has), for a
    // path that turns by `turnDegrees` over `metres` travelled with the axles `wheelBase` apart;
    // the last turn while it barely moves.
    static float SteerFor(float turnDegrees, float metres, float wheelBase, float last);
    static constexpr float kMaxSteer = 35.0f;
    // How opaque the ghost is when it is `metres` from the player's machine: unseen within
    // kHiddenWithin, fading in to kOpacity at kClearFrom.
    static float Opacity(float metres);
    static constexpr float kHiddenWithin = 4.0f;
    static constexpr float kClearFrom = 12.0f;
    static constexpr float kOpacity = 0.6f;
    static constexpr gw::Color kTint{0.6f, 0.9f, 1.0f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<GhostRun>& c);

private:
    void ObjectiveShown(bool isActive, std::string text);
    void link(bool on);
    gw::GameObject* drivenVehicle() const;
    void loadBest();
    void showGhost(double t, const gw::GameObject* vehicle);

    int level_ = 0;
    bool clockStarted_ = false;
    double startedAt_ = 0;
    bool done_ = false;
    GhostTrack recording_;
    std::optional<GhostTrack> best_;
    gw::Ref<gw::GameObject> ghost_;
    bool ghostShaped_ = false;
    // The wheels' turn follows the path: how far the ghost has rolled and how it turns.
    struct Wheel {
        gw::Ref<gw::GameObject> object;
        gw::Quat rest;
        float radius = 0.5f;
        bool steers = false;
    };
    void shapeGhost(const gw::GameObject& vehicle);
    void turnWheels(double t, const GhostTrack::Pose& pose);
    std::vector<Wheel> wheels_;
    float wheelBase_ = 0;
    float rolled_ = 0;  // degrees
    float steer_ = 0;   // degrees
    std::optional<gw::Vec3> lastAt_;
};
