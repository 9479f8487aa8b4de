// The soil the site moves, in cubic metres: what the terrain holds, what the bucket and the
// dumper's bed carry and what was spilled beside them. Digging, pouring and tipping tell it of
// every movement; the sum of the accounts stays what the level started with (plus the soil a
// level brings on the bed at its start).
#pragma once

#include <algorithm>

#include "platform/objects.h"
#include "platform/session.h"
#include "sitework/SoilPile.h"

class SoilLedger : public gw::Component {
    GW_COMPONENT(SoilLedger)
public:
    // Kept per game (the engine's session), reached through the names below.
    struct ClassWide {
        gw::Ref<SoilLedger> instance;
    };
    // The one of the running level (class-wide, so the site's components find it).
    static constexpr gw::PerGame<&ClassWide::instance> instance{};

    float bucketCapacity = 1.0f;  // m3, heaped
    float bedCapacity = 10.0f;    // m3
    float density = 1.5f;         // t/m3, loose sand

    // Accounts, m3.
    float bucket = 0;
    float bed = 0;
    float spill = 0;
    // Movements so far, m3.
    float dug = 0;      // taken out of the terrain by the bucket
    float poured = 0;   // poured from the bucket into the bed
    float tipped = 0;   // tipped from the bed onto the ground
    float brought = 0;  // brought in by the level (a bed loaded at its start)
    // The terrain's volume now less its volume at the start, as the movements have changed it.
    float terrainChange = 0;

    // The heap the spill is drawn as, beside the crater; never part of the terrain.
    gw::Ref<gw::GameObject> spillHeap;
    // Where tipped soil goes into the terrain.
    gw::Ref<SoilPile> pile;

    // The bucket's stamp took `removed` m3 out of the terrain at `where`: a curled bucket holds
    // it up to its capacity, the rest (all of it for an open bucket) spills beside the crater.
    void Dug(double removed, bool curled, gw::Vec3 where);
    // A counted pour: the bucket's soil goes into the bed, what the bed cannot hold spills.
    void PourIntoBed();
    // The bucket emptied outside the bed: its soil spills.
    void EmptyBucket();
    // The level starts with a full bed.
    void LoadBed();
    // A tip begins that will take `steps` steps; each step tips an equal part of the bed, the
    // last step what is left. Steps go onto the ground at the world point given.
    void BeginTip(int steps);
    void TipStep(gw::Vec3 at, bool last);
    // The terrain's heights were put back as they were at the start.
    void GroundRestored();

    float tonnes(float cubicMetres) const { return cubicMetres * density; }
    // The bed's load in kilograms.
    float bedMass() const { return bed * density * 1000.0f; }
    // How full the bed is, 0..1.
    float bedShare() const {
        return bedCapacity > 0 ? std::clamp(bed / bedCapacity, 0.0f, 1.0f) : 0.0f;
    }
    // The sum of the accounts less what the level started with and brought, m3 (0 when every
    // movement was told).
    double drift() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(gw::ClassBuilder<SoilLedger>& c);

private:
    void Spill(double volume, gw::Vec3 where);
    void PlaceSpillHeap();

    double terrain_ = 0;       // followed
    double startTerrain_ = 0;  // at the start
    bool measured_ = false;
    float tipPart_ = 0;
    gw::Vec3 crater_;
    bool craterKnown_ = false;
};
