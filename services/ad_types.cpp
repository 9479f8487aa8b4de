// Names of the ad formats and error codes, and the fill words of settings and scripts.
#include "services/ad_types.h"

#include <algorithm>

namespace gw {

namespace {

// Must stay in the enumerators' order, because adFormatName() indexes it by enum value: Rewarded
// is 1 and picks "rewarded". The shared size catches an extra name at compile time, but not two
// swapped ones.
constexpr std::array<std::string_view, kAdFormats.size()> kFormatNames{"interstitial", "rewarded",
                                                                       "appopen", "banner", "mrec"};

struct CodeName {
    AdErrorCode code;
    std::string_view name;
};

// Searched in both directions, so one row gives a code its printed name and makes that name
// parseable. A code without a row would print as "Unspecified" and be refused by
// parseAdErrorCode().
constexpr std::array kCodeNames{
    CodeName{AdErrorCode::Unspecified, "Unspecified"},
    CodeName{AdErrorCode::NoFill, "NoFill"},
    CodeName{AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    CodeName{AdErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    CodeName{AdErrorCode::NetworkError, "NetworkError"},
    CodeName{AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    CodeName{AdErrorCode::NoNetwork, "NoNetwork"},
    CodeName{AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    CodeName{AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    CodeName{AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
    CodeName{AdErrorCode::SdkNotInitialized, "SdkNotInitialized"},
};

bool isKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

std::string_view adFormatName(AdFormat format) {
    return kFormatNames.at(adFormatIndex(format));
}

// The match is exact and case-sensitive: "banner" parses, "Banner" gives nullopt.
std::optional<AdFormat> parseAdFormat(std::string_view name) {
    for (AdFormat format : kAdFormats) {
        if (adFormatName(format) == name) return format;
    }
    return std::nullopt;
}

bool isFullscreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
           format == AdFormat::AppOpen;
}

std::string_view adErrorCodeName(AdErrorCode code) {
    for (const CodeName& entry : kCodeNames) {
        if (entry.code == code) return entry.name;
    }
    return "Unspecified";
}

std::optional<AdErrorCode> parseAdErrorCode(std::string_view name) {
    for (const CodeName& entry : kCodeNames) {
        if (entry.name == name) return entry.code;
    }
    return std::nullopt;
}

std::optional<AdErrorCode> AdFill::loadError() const {
    switch (kind) {
        case Kind::Fill:
            return std::nullopt;
        case Kind::Empty:
            return AdErrorCode::NoFill;
        case Kind::Fail:
            return code;
    }
    // Reached only when `kind` holds a value outside its enumerators; the switch names each of
    // them.
    return code;
}

std::string adFillText(const AdFill& fill) {
    switch (fill.kind) {
        case AdFill::Kind::Fill:
            return "fill";
        case AdFill::Kind::Empty:
            return "empty";
        case AdFill::Kind::Fail:
            return "fail " + std::string(adErrorCodeName(fill.code));
    }
    return "fill";
}

// Nothing is trimmed. With two spaces after "fail", the rest begins with a space, matches no code
// name and gives nullopt. "fail NoFill" parses as Kind::Fail, so it does not compare equal to
// AdFill::empty(), although loadError() returns NoFill for both.
std::optional<AdFill> parseAdFill(std::string_view text) {
    if (text == "fill") return AdFill::fill();
    if (text == "empty") return AdFill::empty();
    constexpr std::string_view kFail = "fail ";
    if (text.starts_with(kFail)) {
        if (auto code = parseAdErrorCode(text.substr(kFail.size()))) return AdFill::fail(*code);
    }
    return std::nullopt;
}

// Uppercase digits are refused, so an identifier has a single spelling and can serve as a map key
// without being normalised.
bool isAdUnitId(std::string_view text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isAdSdkKey(std::string_view text) {
    return text.size() == 86 && std::all_of(text.begin(), text.end(), isKeyChar);
}

}  // namespace gw
