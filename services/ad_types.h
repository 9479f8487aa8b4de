// Plain value types shared by the ad-mediation service, its stand-in and the settings file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace gw {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Mrec };

inline constexpr std::array<AdFormat, 5> kAdFormats{AdFormat::Interstitial, AdFormat::Rewarded,
                                                    AdFormat::AppOpen, AdFormat::Banner,
                                                    AdFormat::Mrec};

// "interstitial", "rewarded", "appopen", "banner", "mrec": the words scripts and traces use.
std::string_view adFormatName(AdFormat format);
std::optional<AdFormat> parseAdFormat(std::string_view name);
bool isFullscreen(AdFormat format);

// Why a load or a show did not work. The game prints the name after its log lines.
enum class AdErrorCode {
    Unspecified,
    NoFill,
    AdLoadFailed,
    AdDisplayFailed,
    NetworkError,
    NetworkTimeout,
    NoNetwork,
    FullscreenAdAlreadyShowing,
    FullscreenAdNotReady,
    InvalidAdUnitId,
    SdkNotInitialized,
};

std::string_view adErrorCodeName(AdErrorCode code);
std::optional<AdErrorCode> parseAdErrorCode(std::string_view name);

// What a stand-in load of one format comes back with: an ad, no ad (NoFill), or an error.
struct AdFill {
    enum class Kind { Fill, Empty, Fail };
    Kind kind = Kind::Fill;
    AdErrorCode code = AdErrorCode::Unspecified;  // only for Fail

    static AdFill fill() { return {}; }
    static AdFill empty() { return {Kind::Empty, AdErrorCode::NoFill}; }
    static AdFill fail(AdErrorCode code) { return {Kind::Fail, code}; }
    // The error a load reports, or nothing when it fills.
    std::optional<AdErrorCode> loadError() const;

    friend bool operator==(const AdFill&, const AdFill&) = default;
};

// "fill", "empty" or "fail CODE" (one space), as in settings files and scenario scripts.
std::string adFillText(const AdFill& fill);
std::optional<AdFill> parseAdFill(std::string_view text);

// Per-format table indexed by AdFormat.
template <typename T>
using PerAdFormat = std::array<T, kAdFormats.size()>;

inline constexpr std::size_t adFormatIndex(AdFormat format) {
    return static_cast<std::size_t>(format);
}

// 16 lowercase hexadecimal digits: the form of every ad-unit identifier.
bool isAdUnitId(std::string_view text);
// 86 characters from letters, digits, "-" and "_": the form of the SDK key.
bool isAdSdkKey(std::string_view text);

}  // namespace gw
