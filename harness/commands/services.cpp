// The device and the stand-in services: platform, reachability, screen, ad fill, remote values.
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "harness/stand_in_controls.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "services/ad_types.h"
#include "services/game_services.h"

namespace gw::scenario {

namespace {

bool parsePlatform(LineParser& p, CommandArgs& out) {
    const std::string& name = p.w[1].text;
    if (name != "android" && name != "ios" && name != "desktop")
        return p.failWith("platform must be android, ios or desktop, not \"" + name + "\"");
    out = PlatformArgs{name};
    return true;
}

void runPlatform(RunContext& r, const Command& c) {
    const std::string& name = std::get<PlatformArgs>(c.args).name;
    // The last case needs no test: parsePlatform lets three names through, so what is neither
    // android nor ios is desktop.
    r.engine().device().setPlatform(name == "android" ? RuntimePlatform::Android
                                    : name == "ios"   ? RuntimePlatform::IPhonePlayer
                                                      : RuntimePlatform::Desktop);
}

bool parseOnline(LineParser& p, CommandArgs& out) {
    OnlineArgs a;
    // On a word that does not read as yes or no, the line is given up before out is touched.
    if (!p.yesNo(1, a.reachable)) return false;
    out = a;
    return true;
}

void runOnline(RunContext& r, const Command& c) {
    r.engine().device().setInternetReachable(std::get<OnlineArgs>(c.args).reachable);
}

bool parseScreen(LineParser& p, CommandArgs& out) {
    long long w = 0, h = 0;
    // Both sides must lie in 1 to 100000, which makes the narrowing to int below exact and rules
    // out a screen of no size.
    if (!p.integer(1, 1, 100000, w, "W") || !p.integer(2, 1, 100000, h, "H")) return false;
    out = ScreenArgs{static_cast<int>(w), static_cast<int>(h)};
    return true;
}

void runScreen(RunContext& r, const Command& c) {
    const auto& a = std::get<ScreenArgs>(c.args);
    r.engine().device().setScreenSize(a.width, a.height);
}

// How many words are right depends on the second argument, so the table's 2 to 3 is only the outer
// bound and the exact count is checked here.
bool parseAds(LineParser& p, CommandArgs& out) {
    AdsArgs a;
    a.format = p.w[1].text;
    if (!adFormat(p, a.format)) return false;
    a.fill = p.w[2].text;
    if (a.fill == "fail") {
        // The count includes the command word: "ads FORMAT fail NoFill" is 4 words, while fill and
        // empty stop at 3.
        if (p.w.size() != 4) return p.failWith("\"ads FORMAT fail\" needs an error CODE");
        a.errorCode = p.w[3].text;
        // Parsed only to refuse an unknown code while the line is being read; the text is what is
        // kept, and runAds builds its own value from it.
        if (!parseAdErrorCode(*a.errorCode))
            return p.failWith("unknown ad error code \"" + *a.errorCode +
                              "\" (NoFill, NetworkError, AdLoadFailed, ...)");
    } else if (a.fill == "fill" || a.fill == "empty") {
        if (p.w.size() != 3) return p.failWith("only \"fail\" takes an error CODE");
    } else {
        return p.failWith("expected fill, empty or fail, not \"" + a.fill + "\"");
    }
    out = std::move(a);
    return true;
}

void runAds(RunContext& r, const Command& c) {
    const auto& a = std::get<AdsArgs>(c.args);
    auto format = parseAdFormat(a.format);
    // Joins the two words back into the single text parseAdFill reads: "fail" with the code
    // "NoFill" becomes "fail NoFill", and without a code the fill word goes alone.
    auto fill = parseAdFill(a.fill + (a.errorCode ? " " + *a.errorCode : ""));
    if (format && fill) gw::setAdFill(r.services().ads(), *format, *fill);
}

// There are no words to read, but the argument struct is still stored so that the command carries
// the type of its own entry.
bool parseNothing(LineParser&, CommandArgs& out) {
    out = AdCloseArgs{};
    return true;
}

void runAdClose(RunContext& r, const Command& c) {
    // Closing reports whether there was an ad to close; a script that closes too early fails at
    // this command.
    if (!r.services().ads().closeAdOnScreen()) r.fail(c, "no full-screen ad is on screen");
}

bool parseAdClick(LineParser& p, CommandArgs& out) {
    if (!adFormat(p, p.w[1].text)) return false;
    out = AdClickArgs{p.w[1].text};
    return true;
}

void runAdClick(RunContext& r, const Command& c) {
    const std::string& name = std::get<AdClickArgs>(c.args).format;
    auto format = parseAdFormat(name);
    // The format is tested first, so click never sees an empty optional; an unreadable name and a
    // refused click end in the same message.
    if (!format || !r.services().ads().click(*format)) r.fail(c, "no " + name + " ad is on screen");
}

bool parseRemote(LineParser& p, CommandArgs& out) {
    // Both words are kept as text. The table demands exactly two arguments, so words 1 and 2
    // exist.
    out = RemoteArgs{p.w[1].text, p.w[2].text};
    return true;
}

void runRemote(RunContext& r, const Command& c) {
    const auto& a = std::get<RemoteArgs>(c.args);
    gw::setRemoteValue(r.services().analytics(), a.key, a.value);
}

bool parseRemoteReady(LineParser& p, CommandArgs& out) {
    RemoteReadyArgs a;
    if (!p.yesNo(1, a.ready)) return false;
    out = a;
    return true;
}

void runRemoteReady(RunContext& r, const Command& c) {
    gw::setRemoteReadyOverride(r.services().analytics(), std::get<RemoteReadyArgs>(c.args).ready);
}

// The counts leave out the command word: "screen 800 600" has 2 arguments though the parser holds
// 3 words. The two ad actions do not set setsTheStage, as they act on an ad already showing rather
// than prepare the run.
constexpr CommandSpec kCommands[] = {
    {.word = "platform",
     .usage = "platform android|ios|desktop",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parsePlatform,
     .run = runPlatform,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "online",
     .usage = "online yes|no",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseOnline,
     .run = runOnline,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "screen",
     .usage = "screen W H",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseScreen,
     .run = runScreen,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "ads",
     .usage = "ads FORMAT fill|empty|fail CODE",
     .minArgs = 2,
     .maxArgs = 3,
     .parse = parseAds,
     .run = runAds,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "ad-close",
     .usage = "ad-close",
     .minArgs = 0,
     .maxArgs = 0,
     .parse = parseNothing,
     .run = runAdClose},
    {.word = "ad-click",
     .usage = "ad-click FORMAT",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseAdClick,
     .run = runAdClick},
    {.word = "remote",
     .usage = "remote KEY VALUE",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseRemote,
     .run = runRemote,
     .setsTheStage = alwaysSetsTheStage},
    {.word = "remote-ready",
     .usage = "remote-ready yes|no",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseRemoteReady,
     .run = runRemoteReady,
     .setsTheStage = alwaysSetsTheStage},
};

}  // namespace

// The span points into a constexpr array at namespace scope, so it stays valid for the whole
// program.
std::span<const CommandSpec> serviceCommands() {
    return kCommands;
}

}  // namespace gw::scenario
