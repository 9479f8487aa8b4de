// Placement of the stand-in banner and medium rectangle.
#include "backends/ad_card.h"

namespace gw {

// Each axis starts centred, and its own switch moves it only for positions that name an edge on
// that axis: TopCenter keeps the centred x, CenterLeft the centred y.
Rect adViewRect(AdFormat format, AdPosition position, int screenWidth, int screenHeight) {
    const float s = canvasScale(screenWidth, screenHeight);
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    const bool mrec = format == AdFormat::Mrec;
    const float w = (mrec ? kMrecWidth : kBannerWidth) * s;
    const float h = (mrec ? kMrecHeight : kBannerHeight) * s;
    // The margin is 2% of each screen dimension and does not follow the canvas scale: 1920 pixels
    // wide gives 38.4.
    const float mx = mrec ? 0.02f * W : 0, my = mrec ? 0.02f * H : 0;
    float x = (W - w) / 2, y = (H - h) / 2;
    switch (position) {
        case AdPosition::TopLeft:
        case AdPosition::CenterLeft:
        case AdPosition::BottomLeft:
            x = mx;
            break;
        case AdPosition::TopRight:
        case AdPosition::CenterRight:
        case AdPosition::BottomRight:
            x = W - w - mx;
            break;
        default:
            break;
    }
    switch (position) {
        case AdPosition::TopLeft:
        case AdPosition::TopCenter:
        case AdPosition::TopRight:
            // With y growing upwards, the top edge needs the height taken off: 1080 - 500 - 21.6 =
            // 558.4 for a rectangle at scale 1.
            y = H - h - my;
            break;
        case AdPosition::BottomLeft:
        case AdPosition::BottomCenter:
        case AdPosition::BottomRight:
            y = my;
            break;
        default:
            break;
    }
    return {x, y, w, h};
}

}  // namespace gw
