// Exponentially smoothed frame time drawn by the immediate-mode label pass.
#include "vehicle/FPSDisplay.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

// Rounds halves away from zero, as the readout's number format does.
double roundToDecimals(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

}  // namespace

void FPSDisplay::Update() {
    // The real frame time: a paused game still draws frames, and the readout is about those.
    float frame = engine().time().unscaledDeltaTime;
    deltaTime += (frame - deltaTime) * 0.1f;
}

FPSDisplay::Shown FPSDisplay::ShownFor(float frameSeconds) {
    double ms = double(frameSeconds) * 1000.0;
    // Before the first measured frame the rate is unknown; 0 fps says so without an infinity.
    double fps = frameSeconds > 0 ? 1.0 / double(frameSeconds) : 0.0;
    if (!std::isfinite(ms)) ms = 0;
    if (!std::isfinite(fps)) fps = 0;
    return {roundToDecimals(ms, 1), roundToDecimals(fps, 0)};
}

std::string FPSDisplay::FormatReadout(float frameSeconds) {
    const Shown shown = ShownFor(frameSeconds);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", shown.ms, shown.fps);
    return buf;
}

void FPSDisplay::OnGUI() {
    int w = engine().device().screenWidth();
    int h = engine().device().screenHeight();
    gw::GuiStyle style;
    style.alignment = gw::TextAnchor::UpperLeft;
    // In 64 bits: a scripted screen of absurd height must not overflow the product.
    style.fontSize = static_cast<int>(std::int64_t{h} * 6 / 100);
    style.textColor = {0, 0, 0.5f, 1};
    gw::Rect rect{0, 0, static_cast<float>(w), static_cast<float>(std::int64_t{h} * 2 / 100)};
    if (readout_.empty() || !(deltaTime == readoutFor_)) {
        // The smoothed time moves a little every frame; the text only when its rounding does.
        const Shown shown = ShownFor(deltaTime);
        if (readout_.empty() || !(shown == shown_)) {
            readout_ = FormatReadout(deltaTime);
            shown_ = shown;
        }
        readoutFor_ = deltaTime;
    }
    engine().gui().label(rect, readout_, style);
}

void FPSDisplay::Describe(gw::ClassBuilder<FPSDisplay>& c) {
    GW_FIELD(c, deltaTime);
}
