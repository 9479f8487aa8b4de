// Reads the ledger every frame and writes a label only when its text changes.
#include "content/SoilGauge.h"

#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "sitework/CraterStamp.h"
#include "sitework/ExcavatorDigging.h"
#include "sitework/SoilLedger.h"

namespace {
// Turns the soil ledger's running amounts into the dashboard's labels and bars. Each frame Update
// reads the one shared SoilLedger, shows the panel once any amount is above zero, and passes text
// from Load, Depth and Result through Write. The depth comes from the digging probe's position
// against the ground height CraterStamp remembers.
std::string oneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::isfinite(v) ? static_cast<double>(v) : 0.0);
    return buf;
}
float fraction(float part, float whole) {
    // Written as a negation so that a zero, negative or NaN capacity gives an empty bar instead of
    // a division by zero. An overfull load, 2.5 in 2, is held at 1.
    if (!(whole > 0)) return 0;
    const float f = part / whole;
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}
}  // namespace

std::string SoilGauge::Load(const char* what, float tonnes) {
    return std::string(what) + " " + oneDecimal(tonnes) + " t";
}

std::string SoilGauge::Depth(float metres) {
    // From 0.05 up, one decimal rounds to at least "0.1"; a smaller depth would read "0.0", so it
    // gives no text. NaN fails the test too.
    if (!(metres >= 0.05f)) return {};
    return "Depth " + oneDecimal(metres) + " m";
}

std::string SoilGauge::Result(float moved, float spilled) {
    if (!(moved >= 0.05f)) return {};
    return "Soil moved " + oneDecimal(moved) + " m3, spilled " + oneDecimal(spilled) + " m3";
}

void SoilGauge::Write(gw::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

// How far the digging probe stands under the ground as it was when the level started.
float SoilGauge::BucketDepth() const {
    const auto* probe = engine().findComponent<ExcavatorDigging>();
    const auto* digg = engine().findComponent<CraterStamp>();
    if (!probe || !digg) return 0;
    const gw::Vec3 at = probe->transform().position();
    // Positive below the original surface: ground once at 10.0 with the probe at 8.8 gives 1.2.
    return digg->OriginalHeight(at) - at.y;
}

void SoilGauge::Update() {
    const SoilLedger* ledger = SoilLedger::instance.get();
    const bool involved = ledger && (ledger->dug > 0 || ledger->bucket > 0 || ledger->bed > 0 ||
                                     ledger->brought > 0 || ledger->tipped > 0);
    if (auto* p = panel.get(); p && p->activeSelf() != involved) p->setActive(involved);
    // Past here the ledger is known to exist, because involved is false without one.
    if (!involved) return;
    Write(bucketLabel.get(), Load("Bucket", ledger->tonnes(ledger->bucket)));
    if (auto* bar = bucketBar.get())
        bar->setFillAmount(fraction(ledger->bucket, ledger->bucketCapacity));
    Write(bedLabel.get(), Load("Bed", ledger->tonnes(ledger->bed)));
    if (auto* bar = bedBar.get()) bar->setFillAmount(fraction(ledger->bed, ledger->bedCapacity));
    Write(depthLabel.get(),
          ExcavatorDigging::isdigg || BucketDepth() > 0 ? Depth(BucketDepth()) : std::string());
    // Kept up to date while hidden, so a dialog shows the line from its first frame.
    const std::string line = Result(ledger->dug + ledger->tipped, ledger->spill);
    for (const auto& r : results) Write(r.get(), line);
}

void SoilGauge::Describe(gw::ClassBuilder<SoilGauge>& c) {
    GW_FIELD(c, panel);
    GW_FIELD(c, bucketLabel);
    GW_FIELD(c, bucketBar);
    GW_FIELD(c, bedLabel);
    GW_FIELD(c, bedBar);
    GW_FIELD(c, depthLabel);
}
