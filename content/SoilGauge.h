// The soil on the dashboard: what the bucket holds and what the bed carries (tonnes and a bar
// each), how deep under the original ground the bucket is while it digs, and on the result
// dialogs the soil the level moved and spilled. Shown once soil moves in a level.
#pragma once

#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/ui.h"

class SoilGauge : public gw::Component {
    GW_COMPONENT(SoilGauge)
public:
    gw::Ref<gw::GameObject> panel;
    gw::Ref<gw::Text> bucketLabel;
    gw::Ref<gw::Image> bucketBar;
    gw::Ref<gw::Text> bedLabel;
    gw::Ref<gw::Image> bedBar;
    gw::Ref<gw::Text> depthLabel;
    // One line on each result dialog.
    std::vector<gw::Ref<gw::Text>> results;

    // "Bucket 1.5 t": one decimal.
    static std::string Load(const char* what, float tonnes);
    // "Depth 1.2 m" for a bucket that far under the original ground, empty above it.
    static std::string Depth(float metres);
    // "Soil moved 9.8 m3, spilled 8.8 m3", empty when none moved.
    static std::string Result(float moved, float spilled);

    void Update() override;

    static void Describe(gw::ClassBuilder<SoilGauge>& c);

private:
    static void Write(gw::Text* label, const std::string& text);
    float BucketDepth() const;
};
