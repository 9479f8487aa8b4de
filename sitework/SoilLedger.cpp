// The terrain's account is followed from the movements and measured only at the start (and
// when the heights are put back), so a frame of digging costs no more than its stamp's block.
#include "sitework/SoilLedger.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/terrain.h"

namespace {

// The spill heap is half a flattened ball this much lower than wide (about the slope loose
// sand stands at near its top): volume = 2/3 pi r^2 h with h = kHeapFlatness r.
constexpr float kHeapFlatness = 0.6f;
// How far from the crater's middle the heap's edge starts (the crater's own radius).
constexpr float kCraterRadius = 3.0f;
// A crater this far from the last one gets the heap beside it.
constexpr float kNewCraterDistance = 4.0f;

double measuredTerrain(const gw::Engine& e) {
    const gw::Terrain* t = gw::Terrain::active(e);
    return t ? t->terrainData().volume() : 0.0;
}

}  // namespace

void SoilLedger::OnEnable() {
    instance = this;
    if (measured_) return;
    terrain_ = startTerrain_ = measuredTerrain(engine());
    measured_ = true;
}

void SoilLedger::OnDisable() {
    if (instance.get() == this) instance = nullptr;
}

void SoilLedger::Dug(double removed, bool curled, gw::Vec3 where) {
    if (!(removed > 0)) return;
    terrain_ -= removed;
    terrainChange = static_cast<float>(terrain_ - startTerrain_);
    dug += static_cast<float>(removed);
    const double room = curled ? std::max(0.0f, bucketCapacity - bucket) : 0.0;
    const double held = std::min(removed, room);
    bucket += static_cast<float>(held);
    if (!craterKnown_ || (where - crater_).length() > kNewCraterDistance) {
        crater_ = where;
        craterKnown_ = true;
    }
    Spill(removed - held, where);
}

void SoilLedger::PourIntoBed() {
    const float load = bucket;
    bucket = 0;
    const float room = std::max(0.0f, bedCapacity - bed);
    const float kept = std::min(load, room);
    bed += kept;
    poured += kept;
    Spill(load - kept, crater_);
}

void SoilLedger::EmptyBucket() {
    const float load = bucket;
    bucket = 0;
    Spill(load, crater_);
}

void SoilLedger::LoadBed() {
    if (bed >= bedCapacity) return;
    brought += bedCapacity - bed;
    bed = bedCapacity;
}

void SoilLedger::BeginTip(int steps) {
    tipPart_ = steps > 0 ? bed / static_cast<float>(steps) : bed;
}

void SoilLedger::TipStep(gw::Vec3 at, bool last) {
    const float load = last ? bed : std::min(bed, tipPart_);
    if (load <= 0) return;
    bed -= load;
    const double placed = pile ? pile->Deposit(at, load) : 0.0;
    terrain_ += placed;
    terrainChange = static_cast<float>(terrain_ - startTerrain_);
    tipped += static_cast<float>(placed);
    // What the ground could not take (no terrain there) lies loose beside it.
    Spill(load - placed, at);
}

void SoilLedger::GroundRestored() {
    if (auto* p = pile.get()) p->Clear();
    const double now = measuredTerrain(engine());
    // Whatever the restore put back or took away counts as brought, so the accounts still add
    // up; the terrain reads as it did at the start.
    brought += static_cast<float>(now - terrain_);
    terrain_ = now;
    terrainChange = static_cast<float>(terrain_ - startTerrain_);
}

double SoilLedger::drift() const {
    return (terrain_ - startTerrain_) + bucket + bed + spill - brought;
}

void SoilLedger::Spill(double volume, gw::Vec3 where) {
    if (!(volume > 0)) return;
    spill += static_cast<float>(volume);
    if (!craterKnown_) {
        crater_ = where;
        craterKnown_ = true;
    }
    PlaceSpillHeap();
}

// Beside the crater, on the far side from the machine that digs (where a bucket drawn in
// through the ground pushes what it cannot hold), as big as the spill.
void SoilLedger::PlaceSpillHeap() {
    gw::GameObject* heap = spillHeap.get();
    if (!heap) return;
    const float radius = std::cbrt(spill / (2.0f / 3.0f * 3.14159265f * kHeapFlatness));
    gw::Vec3 away{1, 0, 0};
    if (const gw::GameObject* machine = engine().findWithTag("NewPlayer")) {
        gw::Vec3 d = crater_ - machine->transform().position();
        d.y = 0;
        if (d.length() > 0.01f) away = d.normalized();
    }
    gw::Vec3 at = crater_ + away * (kCraterRadius + radius);
    if (const gw::Terrain* t = gw::Terrain::active(engine())) at.y = t->sampleHeight(at);
    heap->transform().setPosition(at);
    heap->transform().setLocalScale({2 * radius, 2 * radius * kHeapFlatness, 2 * radius});
    heap->setActive(true);
}

void SoilLedger::Describe(gw::ClassBuilder<SoilLedger>& c) {
    GW_FIELD(c, instance);
    GW_FIELD(c, bucketCapacity);
    GW_FIELD(c, bedCapacity);
    GW_FIELD(c, density);
    GW_FIELD(c, bucket);
    GW_FIELD(c, bed);
    GW_FIELD(c, spill);
    GW_FIELD(c, dug);
    GW_FIELD(c, poured);
    GW_FIELD(c, tipped);
    GW_FIELD(c, brought);
    GW_FIELD(c, terrainChange);
    GW_FIELD(c, spillHeap);
}
