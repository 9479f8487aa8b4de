// The settings file: keys, ad-unit identifiers, web addresses, remote values and the stand-in
// services' behaviour. Every entry is optional and has a built-in default.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "services/ad_types.h"

namespace gw {

class DebugLog;

// A value that must never reach a log, a trace or a test's failure message. Streaming it prints
// a mask, so an accidental `<<` cannot leak it.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}
    const std::string& reveal() const { return value_; }
    friend bool operator==(const Secret&, const Secret&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Secret&) { return out << "(hidden)"; }

private:
    std::string value_;
};

struct AdSettings {
    Secret sdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    std::string appOpenAdUnitId;
    // Used only to reload the app-open ad after it was dismissed.
    std::string appOpenReloadAdUnitId;
    friend bool operator==(const AdSettings&, const AdSettings&) = default;
};

struct LinkSettings {
    std::string storePage;
    std::string moreGames;
    std::string privacyPolicy;
    std::string crossPromo1;
    std::string crossPromo2;
    std::string crossPromo3;
    friend bool operator==(const LinkSettings&, const LinkSettings&) = default;
};

// How the stand-in ad and analytics services behave. Times are seconds of real time.
struct StandInSettings {
    double adInitSeconds = 0.5;
    double adLoadSeconds = 1.0;
    // How long a full-screen stand-in ad stays up in a window, and in headless runs.
    double adShowSeconds = 3.0;
    double adShowSecondsHeadless = 0.0;
    double remoteReadySeconds = 1.0;
    PerAdFormat<AdFill> fill{};
    friend bool operator==(const StandInSettings&, const StandInSettings&) = default;
};

// The keyboard and pad controls. Each action names the keys that trigger it, by their names as
// the keyboard reports them ("W", "Up", "Space", "Escape", "Return", "Keypad 8").
struct ControlSettings {
    std::map<std::string, std::vector<std::string>, std::less<>> keys;
    // How a pad's two sticks work the excavator's arm: "ISO" (left stick swing and stick, right
    // stick boom and bucket) or "SAE" (left swing and boom, right stick and bucket).
    std::string operatorPattern = "ISO";
    // Stick and trigger travel, 0..1, that counts as none.
    float deadZone = 0.15f;
    // A load landing in the bed shakes the view and buzzes a pad or a phone; false: neither.
    bool feedback = true;
    // Shows the level's best run as a see-through copy of its machine driving beside the
    // player's (the settings dialog's Ghost row overrides it with the player's own choice).
    bool ghost = false;
    friend bool operator==(const ControlSettings&, const ControlSettings&) = default;

    // Every action the devices know, with its default keys, in the order the help shows them.
    static const std::vector<std::pair<std::string, std::vector<std::string>>>& defaultKeys();
};

struct Settings {
    AdSettings ads;
    LinkSettings links;
    // Remote configuration values by key, as text ("modeSel", "mainplay", "Timer_Game", ...).
    std::map<std::string, std::string, std::less<>> remoteConfig;
    StandInSettings standIn;
    ControlSettings controls;

    friend bool operator==(const Settings&, const Settings&) = default;

    static Settings defaults();

    // Reads `path`. A missing file gives the defaults silently. Anything wrong is told on `log`,
    // one line per problem naming the file and the entry (and the line for a JSON syntax error);
    // the affected entry keeps its default and every good entry is kept.
    static Settings load(const std::string& path, const DebugLog& log);
    // The same for text already read; `source` names it in the messages.
    static Settings parse(std::string_view text, std::string_view source, const DebugLog& log);
};

// gtest and friends print values on failure; never let the key through that way either.
inline void PrintTo(const AdSettings& ads, std::ostream* out) {
    *out << "AdSettings{sdkKey=" << ads.sdkKey << ", ...}";
}
inline void PrintTo(const Settings& settings, std::ostream* out) {
    *out << "Settings{ads.sdkKey=" << settings.ads.sdkKey << ", ...}";
}

// $XDG_CONFIG_HOME/groundworks/settings.json, or ~/.config/groundworks/settings.json when unset.
std::string defaultSettingsPath();

}  // namespace gw
