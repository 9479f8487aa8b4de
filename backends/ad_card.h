// Where the stand-in ads appear on the screen: the banner and the medium rectangle at their
// positions, sized like the real formats on a phone, scaled with the interface.
#pragma once

#include "platform/ui.h"
#include "services/ads_sdk.h"

namespace gw {

// Reference-unit sizes: a phone banner is about a tenth of the landscape height, the medium
// rectangle about half of it.
inline constexpr float kBannerWidth = 640, kBannerHeight = 100;
inline constexpr float kMrecWidth = 600, kMrecHeight = 500;

// The screen rectangle (pixels, origin bottom left) of a banner or MREC at `position`; banners
// sit flush with their edge, the medium rectangle keeps the safe margin from the screen's side.
Rect adViewRect(AdFormat format, AdPosition position, int screenWidth, int screenHeight);

}  // namespace gw
