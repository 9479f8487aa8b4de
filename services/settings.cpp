// Reading the settings file: each entry is checked on its own, so one bad entry never costs the
// others, and no message ever repeats a value from the file (the SDK key lives there).
#include "services/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/debug_log.h"
#include "platform/escape.h"
#include "platform/input_file.h"
#include "platform/json_problem.h"
#include "platform/user_dirs.h"
#include "platform/web_address.h"

namespace gw {

namespace {

using nlohmann::json;

// Builds a Settings by starting from the built-in defaults and overwriting fields with the JSON
// entries that pass their checks. load() reads the file and hands its text to parse(), which walks
// the groups one after another. The ads, links, standIn and fill groups are driven by tables of
// rules whose functions write straight into the Settings being built, while remoteConfig and
// controls have readers of their own. A value reader either stores the value and returns nothing,
// or returns the problem text and leaves the field alone, so the default already there stays in
// force. Text that cannot be parsed at all gives the plain defaults.
constexpr double kMaxSeconds = 3600.0;
constexpr std::size_t kMaxFileBytes = kMiB;

// Puts the source name in front of each message. It keeps only a view of that name and a reference
// to the log, so both must outlive it; parse() and load() use it as a local.
class Reporter {
public:
    Reporter(std::string_view source, const DebugLog& log) : source_(source), log_(log) {}

    void entry(std::string_view entry, std::string_view problem) const {
        // Entry names come from the file and may hold control characters, so the finished message
        // is escaped as a whole.
        log_.log(escapeControlBytes("settings: " + std::string(source_) + ": entry " +
                                    quoteValue(entry) + " " + std::string(problem)));
    }
    // `where` is glued to the source name without a space: ":12" gives "path:12: problem", and an
    // empty text gives "path: problem".
    void file(std::string_view where, std::string_view problem) const {
        log_.log(escapeControlBytes("settings: " + std::string(source_) + std::string(where) +
                                    ": " + std::string(problem)));
    }

private:
    std::string_view source_;
    const DebugLog& log_;
};

// One entry of a group: reads the JSON value into the settings, or says what is wrong with it.
struct Rule {
    std::string_view name;
    // Returns nullopt once the value is stored, otherwise the problem text. The functions built
    // below hold references into a Settings, so a rule must not be used after that object is gone.
    std::function<std::optional<std::string>(const json&)> apply;
};

// True only because every reader that appends it leaves its target untouched on failure.
const std::string kUseDefault = "; using the built-in default";

std::optional<std::string> readAdUnitId(const json& value, std::string& out) {
    // The type is tested first because get_ref throws on a value that is not a string. The same
    // order is used in the other text readers.
    if (!value.is_string() || !isAdUnitId(value.get_ref<const std::string&>())) {
        return "must be 16 lowercase hexadecimal digits" + kUseDefault;
    }
    out = value.get<std::string>();
    return std::nullopt;
}

std::optional<std::string> readAddress(const json& value, std::string& out) {
    if (!value.is_string() || !isWebAddress(value.get_ref<const std::string&>())) {
        return "must be an http or https address" + kUseDefault;
    }
    out = value.get<std::string>();
    return std::nullopt;
}

std::optional<std::string> readSeconds(const json& value, double& out) {
    // Both ends are allowed: 0 and 3600 pass, while -1 and 3600.5 are refused. A number in quotes
    // is refused as well, as it is not a JSON number.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0 ||
        value.get<double>() > kMaxSeconds) {
        return "must be a number of seconds from 0 to 3600" + kUseDefault;
    }
    out = value.get<double>();
    return std::nullopt;
}

std::optional<std::string> readFill(const json& value, AdFill& out) {
    std::optional<AdFill> fill;
    // A value that is not text leaves `fill` empty, so it ends in the same message as text that
    // parseAdFill does not accept.
    if (value.is_string()) fill = parseAdFill(value.get_ref<const std::string&>());
    if (!fill) return "must be \"fill\", \"empty\" or \"fail CODE\"" + kUseDefault;
    out = *fill;
    return std::nullopt;
}

// Remote values are text; numbers and booleans are taken in their JSON spelling.
std::optional<std::string> readRemoteValue(const json& value, std::string& out) {
    if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
        // dump() gives the JSON spelling, so 155 becomes "155" and true becomes "true", the same
        // form the built-in remote values have.
        out = value.dump();
    } else {
        return "must be text, a number or true/false" + kUseDefault;
    }
    return std::nullopt;
}

// Applies the rules of one group to `object`; entries the group does not know are reported.
// `group` is the key inside `root`, `path` the group's full dotted name for the messages.
void readGroup(const json& root, std::string_view group, std::string_view path,
               const std::vector<Rule>& rules, const Reporter& report) {
    auto found = root.find(std::string(group));
    // A missing group is normal and is not reported; its fields keep their defaults.
    if (found == root.end()) return;
    if (!found->is_object()) {
        report.entry(path, "must be an object; its entries use their built-in defaults");
        return;
    }
    for (const auto& [key, value] : found->items()) {
        const std::string entry = std::string(path) + "." + key;
        // The init capture gives the lambda an ordinary reference to the key, since capturing a
        // structured binding directly is not allowed before C++20.
        auto rule = std::find_if(rules.begin(), rules.end(),
                                 [&name = key](const Rule& r) { return r.name == name; });
        if (rule == rules.end()) {
            report.entry(entry, "is not a known setting; ignored");
            continue;
        }
        if (auto problem = rule->apply(value)) report.entry(entry, *problem);
    }
}

std::vector<Rule> adRules(AdSettings& ads) {
    // `field` is itself a reference, so the returned function refers to the caller's Settings
    // field and stays valid after this helper returns.
    auto id = [](std::string& field) {
        return [&field](const json& v) { return readAdUnitId(v, field); };
    };
    return {
        {"sdkKey",
         [&ads](const json& v) -> std::optional<std::string> {
             if (!v.is_string() || !isAdSdkKey(v.get_ref<const std::string&>())) {
                 return "must be 86 characters from letters, digits, \"-\" and \"_\"" + kUseDefault;
             }
             // Stored only after the check, and wrapped in Secret at once. The message above names
             // the expected form and not the text that was found.
             ads.sdkKey = Secret(v.get<std::string>());
             return std::nullopt;
         }},
        {"interstitialAdUnitId", id(ads.interstitialAdUnitId)},
        {"rewardedAdUnitId", id(ads.rewardedAdUnitId)},
        {"bannerAdUnitId", id(ads.bannerAdUnitId)},
        {"mrecAdUnitId", id(ads.mrecAdUnitId)},
        {"appOpenAdUnitId", id(ads.appOpenAdUnitId)},
        {"appOpenReloadAdUnitId", id(ads.appOpenReloadAdUnitId)},
    };
}

std::vector<Rule> linkRules(LinkSettings& links) {
    auto address = [](std::string& field) {
        return [&field](const json& v) { return readAddress(v, field); };
    };
    return {
        {"storePage", address(links.storePage)},
        {"moreGames", address(links.moreGames)},
        {"privacyPolicy", address(links.privacyPolicy)},
        {"crossPromo1", address(links.crossPromo1)},
        {"crossPromo2", address(links.crossPromo2)},
        {"crossPromo3", address(links.crossPromo3)},
    };
}

// The "fill" rule accepts anything and stores nothing. It is there so that the group is not
// reported as unknown; parse() reads its contents in a second pass with fillRules().
std::vector<Rule> standInRules(StandInSettings& standIn) {
    auto seconds = [](double& field) {
        return [&field](const json& v) { return readSeconds(v, field); };
    };
    return {
        {"adInitSeconds", seconds(standIn.adInitSeconds)},
        {"adLoadSeconds", seconds(standIn.adLoadSeconds)},
        {"adShowSeconds", seconds(standIn.adShowSeconds)},
        {"adShowSecondsHeadless", seconds(standIn.adShowSecondsHeadless)},
        {"remoteReadySeconds", seconds(standIn.remoteReadySeconds)},
        {"fill", [](const json&) { return std::optional<std::string>(); }},  // its own group
    };
}

std::vector<Rule> fillRules(StandInSettings& standIn) {
    std::vector<Rule> rules;
    for (AdFormat format : kAdFormats) {
        // Each rule refers to its own array element, so standIn must stay in place while the rules
        // are in use.
        AdFill& field = standIn.fill[adFormatIndex(format)];
        rules.push_back(
            {adFormatName(format), [&field](const json& v) { return readFill(v, field); }});
    }
    return rules;
}

void readRemoteConfig(const json& root, Settings& settings, const Reporter& report) {
    auto found = root.find("remoteConfig");
    if (found == root.end()) return;
    if (!found->is_object()) {
        report.entry("remoteConfig", "must be an object; its entries use their built-in defaults");
        return;
    }
    // Any key may be a remote value; the game reads three of them.
    for (const auto& [key, value] : found->items()) {
        // Read into a local first, so a refused value neither replaces a built-in remote value nor
        // adds an empty one under a new key.
        std::string text;
        if (auto problem = readRemoteValue(value, text)) {
            report.entry("remoteConfig." + key, *problem);
        } else {
            // Adds the key or replaces its built-in value; built-in remote values the file does
            // not mention remain.
            settings.remoteConfig[key] = std::move(text);
        }
    }
}

std::optional<std::string> readKeyList(const json& value, std::vector<std::string>& out) {
    const std::string problem = "must be a list of key names (1 to 32 printable characters)";
    if (!value.is_array()) return problem + kUseDefault;
    // Collected apart from `out`, so one bad name refuses the whole list and no half-read list is
    // left behind. An empty list is accepted and leaves the action without keys.
    std::vector<std::string> keys;
    for (const auto& k : value) {
        if (!k.is_string()) return problem + kUseDefault;
        const auto& name = k.get_ref<const std::string&>();
        // The length is counted in bytes. A space is allowed, as names like "Keypad 8" need it,
        // while control characters and all non-ASCII bytes are refused.
        if (name.empty() || name.size() > 32 ||
            std::any_of(name.begin(), name.end(),
                        [](unsigned char c) { return c < 0x20 || c >= 0x7f; }))
            return problem + kUseDefault;
        keys.push_back(name);
    }
    out = std::move(keys);
    return std::nullopt;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A key presses one action. A list given in the file that takes a key another action holds (by
// its own list or by its defaults) is refused, whatever order the actions come in: that action
// keeps its default keys. Two given lists that share a key are both refused. Going back to the
// defaults may bring a key back that a further given list took, so the check runs until nothing
// changes.
void refuseKeyConflicts(ControlSettings& controls, std::set<std::string> given,
                        std::string_view entry, const Reporter& report) {
    std::map<std::string, std::vector<std::string>> defaults;
    for (const auto& [action, keys] : ControlSettings::defaultKeys()) defaults[action] = keys;
    // Example: the file gives race "S" and left "W". The first pass refuses race, because brake
    // holds S by default, and race gets W and Up back. The second pass finds W held by race and
    // refuses left. The third changes nothing. Each pass that changes something removes an action
    // from `given`, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        // Refusals are gathered first and applied after the scan. Resetting an action during the
        // scan would hide its key from the other list that shares it, and only one of the two
        // would be refused.
        std::map<std::string, std::pair<std::string, std::string>> refused;  // action: key, other
        for (const std::string& action : given) {
            for (const std::string& key : controls.keys[action]) {
                // Compares with the lists as they stand now, not with the defaults, so the file
                // may swap keys: race "S" with brake "W" passes when both are given.
                for (const auto& [other, keys] : controls.keys) {
                    // An action is not compared with itself, so a key repeated within one list is
                    // no conflict. Only the first clash found is kept, which gives one message per
                    // action.
                    if (other == action || refused.count(action)) continue;
                    const bool holds = std::any_of(keys.begin(), keys.end(), [&](const auto& k) {
                        // Case is ignored, so "w" clashes with "W"; the message still shows the
                        // key as the file wrote it.
                        return lowered(k) == lowered(key);
                    });
                    if (holds) refused[action] = {key, other};
                }
            }
        }
        for (const auto& [action, clash] : refused) {
            report.entry(std::string(entry) + "." + action,
                         "takes the key \"" + clash.first + "\", which the action \"" +
                             clash.second + "\" holds; the action keeps its default keys");
            controls.keys[action] = defaults[action];
            // The action now has its defaults and is not checked again as a taker, but its keys
            // still count as held when the remaining lists are checked.
            given.erase(action);
            changed = true;
        }
    }
}

void readControls(const json& root, ControlSettings& controls, const Reporter& report) {
    auto found = root.find("controls");
    if (found == root.end()) return;
    if (!found->is_object()) {
        report.entry("controls", "must be an object; its entries use their built-in defaults");
        return;
    }
    for (const auto& [key, value] : found->items()) {
        const std::string entry = "controls." + key;
        if (key == "operatorPattern") {
            // The match is exact, so "iso" is refused.
            if (value.is_string() && (value == "ISO" || value == "SAE")) {
                controls.operatorPattern = value.get<std::string>();
            } else {
                report.entry(entry, "must be \"ISO\" or \"SAE\"" + kUseDefault);
            }
        } else if (key == "deadZone") {
            // 0 is accepted and 0.9 is not.
            if (value.is_number() && value.get<double>() >= 0 && value.get<double>() < 0.9) {
                controls.deadZone = value.get<float>();
            } else {
                report.entry(entry, "must be a number from 0 to below 0.9" + kUseDefault);
            }
        } else if (key == "feedback") {
            if (value.is_boolean()) {
                controls.feedback = value.get<bool>();
            } else {
                report.entry(entry, "must be true or false" + kUseDefault);
            }
        } else if (key == "ghost") {
            if (value.is_boolean()) {
                controls.ghost = value.get<bool>();
            } else {
                report.entry(entry, "must be true or false" + kUseDefault);
            }
        } else if (key == "keys") {
            if (!value.is_object()) {
                report.entry(entry, "must be an object of actions; the default keys are used");
                continue;
            }
            // Holds only the actions whose lists were accepted. Those with a refused list still
            // have their defaults and need no check of their own.
            std::set<std::string> given;
            for (const auto& [action, keys] : value.items()) {
                // The map was filled from defaultKeys() before parsing, so it also serves as the
                // list of known actions; an unknown name is never inserted.
                auto known = controls.keys.find(action);
                if (known == controls.keys.end()) {
                    report.entry(entry + "." + action, "is not a known action; ignored");
                } else if (auto problem = readKeyList(keys, known->second)) {
                    report.entry(entry + "." + action, *problem);
                } else {
                    given.insert(action);
                }
            }
            // Runs after the last action is read, since a list can only be judged against the
            // final lists of the others.
            refuseKeyConflicts(controls, std::move(given), entry, report);
        } else {
            report.entry(entry, "is not a known setting; ignored");
        }
    }
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>&
ControlSettings::defaultKeys() {
    // No key appears twice here, and a new entry must keep it so. The conflict check looks only at
    // lists given in the file and would not notice two defaults sharing a key. An action added
    // here becomes known to the settings file as well.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"race", {"W", "Up"}},
        {"brake", {"S", "Down"}},
        {"left", {"A", "Left"}},
        {"right", {"D", "Right"}},
        {"handbrake", {"Space"}},
        {"reset", {"R"}},
        {"tools", {"T"}},
        {"stick1-up", {"I"}},
        {"stick1-down", {"K"}},
        {"stick1-left", {"J"}},
        {"stick1-right", {"L"}},
        {"stick2-up", {"Keypad 8", "Y"}},
        {"stick2-down", {"Keypad 2", "H"}},
        {"stick2-left", {"Keypad 4", "U"}},
        {"stick2-right", {"Keypad 6", "O"}},
        {"tilt-left", {"Q"}},
        {"tilt-right", {"E"}},
        {"camera", {"C"}},
        {"orbit-left", {"Z"}},
        {"orbit-right", {"X"}},
        {"orbit-up", {"G"}},
        {"orbit-down", {"B"}},
        {"zoom-in", {"PageUp", "Keypad +"}},
        {"zoom-out", {"PageDown", "Keypad -"}},
        {"map", {"M"}},
        {"pause", {"P"}},
        {"back", {"Escape", "AC Back"}},
        {"confirm", {"Return", "Keypad Enter"}},
        {"showme", {"F1"}},
    };
    return keys;
}

// The starting point for parse() and the whole result of load() when the file is missing or
// unreadable.
Settings Settings::defaults() {
    Settings s;
    s.ads.sdkKey = Secret(
        "groundworks-standin-sdk-key-placeholder_replace-me-in-settings-json_ced9666196d6a4dadf");
    s.ads.interstitialAdUnitId = "3f9a1c07e2b84d65";
    s.ads.rewardedAdUnitId = "b71e04c9a35f2d80";
    s.ads.bannerAdUnitId = "5c2d8e1f9a07b346";
    s.ads.mrecAdUnitId = "e08b4a6d17c3f952";
    s.ads.appOpenAdUnitId = "9d46f2b08e1a7c35";
    s.ads.appOpenReloadAdUnitId = "47a0c9e3d5b1f86e";

    s.links.storePage = "https://store.brickfield-games.example/app/groundworks";
    s.links.moreGames = "https://store.brickfield-games.example/developer/brickfield-games";
    s.links.privacyPolicy = "https://brickfield-games.example/privacy";
    s.links.crossPromo1 = "https://store.brickfield-games.example/app/harbour-crane-operator";
    s.links.crossPromo2 = "https://store.brickfield-games.example/app/quarry-loader-3d";
    s.links.crossPromo3 = "https://store.brickfield-games.example/app/road-roller-city";

    // Kept as text like all remote values, even where they look like a number or a boolean.
    s.remoteConfig = {{"modeSel", "false"}, {"mainplay", "true"}, {"Timer_Game", "155"}};
    for (const auto& [action, keys] : ControlSettings::defaultKeys())
        s.controls.keys[action] = keys;
    return s;
}

Settings Settings::parse(std::string_view text, std::string_view source, const DebugLog& log) {
    Settings settings = defaults();
    const Reporter report(source, log);
    json root;
    try {
        // Parses the whole text before any field is touched, so a syntax error near the end still
        // leaves every default in place.
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception&) {
        // The library's own message quotes the text it stopped on, which may be the key; only
        // the line and the entry are told.
        const JsonProblem problem = findJsonProblem(text);
        // A number too large for a double is well-formed JSON but still makes the parser throw, so
        // it is reported by entry and not as broken syntax. An empty entry name is shown as
        // "(top)".
        if (problem.numberOutOfRange) {
            report.entry(problem.entry.empty() ? "(top)" : problem.entry,
                         "is a number out of range; every entry uses its built-in default");
        } else {
            report.file(":" + std::to_string(problem.line),
                        "not valid JSON; every entry uses its built-in default");
        }
        return settings;
    }
    // Valid JSON such as [] or 5 gets this far but has no entries to read.
    if (!root.is_object()) {
        report.file("", "must hold one JSON object; every entry uses its built-in default");
        return settings;
    }
    // The parse keeps the last of a key given twice; what is dropped is told.
    for (const JsonDuplicate& again : findDuplicateKeys(text)) {
        // A name without a dot is a top-level group. Its later appearance replaces the earlier one
        // whole: if "ads" comes twice and only the first has "sdkKey", that key is lost and its
        // default applies.
        const bool group = again.entry.find('.') == std::string::npos;
        report.file(":" + std::to_string(again.line),
                    group ? "the group " + quoteValue(again.entry) +
                                " is given again; the entries of its earlier appearance are dropped"
                          : "entry " + quoteValue(again.entry) +
                                " is given again; its earlier value is "
                                "dropped");
    }
    // Only reports. The readers below look up their groups by name and would pass over an unknown
    // one in silence.
    for (const auto& [key, value] : root.items()) {
        if (key != "ads" && key != "links" && key != "remoteConfig" && key != "standIn" &&
            key != "controls") {
            report.entry(key, "is not a known setting; ignored");
        }
    }
    readGroup(root, "ads", "ads", adRules(settings.ads), report);
    readGroup(root, "links", "links", linkRules(settings.links), report);
    readRemoteConfig(root, settings, report);
    readGroup(root, "standIn", "standIn", standInRules(settings.standIn), report);
    // Reads the nested fill group with its full dotted path for messages. If standIn is not an
    // object, the call above has already said so.
    if (auto standIn = root.find("standIn"); standIn != root.end() && standIn->is_object()) {
        readGroup(*standIn, "fill", "standIn.fill", fillRules(settings.standIn), report);
    }
    readControls(root, settings.controls, report);
    return settings;
}

Settings Settings::load(const std::string& path, const DebugLog& log) {
    InputFile file = readInputFile(path, kMaxFileBytes);
    // Having no settings file is an ordinary case, so nothing is logged.
    if (file.missing) return defaults();
    if (!file.ok()) {
        const Reporter report(path, log);
        // Picks a fixed sentence by the start of the reader's error text and does not log that
        // text itself. These prefixes must match the wording of readInputFile(); an error that
        // fits neither gets the general message.
        if (file.error.starts_with("is larger than")) {
            report.file("", "is larger than 1 MiB; every entry uses its built-in default");
        } else if (file.error.starts_with("cannot be read")) {
            report.file("", "cannot be read; every entry uses its built-in default");
        } else {
            report.file("", "is not a readable file; every entry uses its built-in default");
        }
        return defaults();
    }
    return parse(file.text, path, log);
}

std::string defaultSettingsPath() {
    return xdgBaseDir("XDG_CONFIG_HOME", ".config") + "/groundworks/settings.json";
}

}  // namespace gw
