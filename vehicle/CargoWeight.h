// The weight of what a truck carries, added to its body, so that pulling away, climbing, braking
// and rolling change with the load.
#pragma once

#include <functional>
#include <vector>

#include "platform/objects.h"
#include "platform/physics/physics.h"

class CargoWeight : public gw::Component {
    GW_COMPONENT(CargoWeight)
public:
    // A load counts while its object is shown; a heap (the sand) by its height, its local Y
    // scale, up to its full mass at a scale of 1.
    struct Load {
        gw::Ref<gw::GameObject> object;
        float mass = 0;  // kg, when full
        bool heap = false;
        // When given, what the load weighs now (kg), whatever its object shows: the sand by the
        // volume the site's soil account says the bed holds.
        std::function<float()> weighs;
    };
    std::vector<Load> loads;
    // Where the loads sit in the body's own space (the middle of the bed): their weight moves
    // the body's centre of mass towards it.
    gw::Vec3 loadCentre;

    // The centre of `mass` kg at `centre` with `load` kg at `at` added.
    static gw::Vec3 CombinedCentre(float mass, gw::Vec3 centre, float load, gw::Vec3 at);

    // What the loads weigh now, kg.
    float carried() const;
    float emptyMass() const { return emptyMass_; }

    void Start() override;
    void FixedUpdate() override;

    static void Describe(gw::ClassBuilder<CargoWeight>& c);

private:
    gw::Ref<gw::Rigidbody> body_;
    float emptyMass_ = 0;
    gw::Vec3 emptyCentre_;
    bool centreKnown_ = false;
    float applied_ = 0;  // the load last added to the body
};
