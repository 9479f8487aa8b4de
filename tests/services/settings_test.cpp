/*
 * Checks how settings text turns into a Settings value and which log lines come out on the way.
 * The parsing tests hand text to Settings::parse with a fresh CapturedLog, then compare both the
 * resulting values and the captured lines, so a silent fallback and a noisy success both fail.
 * Four tables of cases drive the parameterised suites for bad entries, duplicates, key conflicts
 * and broken JSON, and the fallback checks compare against the shared kDefaults. The path tests
 * near the end change environment variables of the whole process and put them back, so they must
 * not run beside threads that read the environment.
 */
#include "services/settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_paths.h"
#include "platform/debug_log.h"
#include "platform/store.h"
#include "platform/user_dirs.h"
#include "tests/support/recording.h"

namespace gw {
namespace {

using gwtest::CapturedLog;

// The length matters: 86 letters pass the form check of the SDK key, while a value such as
// "short-key" is refused, so shortening this string would make the mixed-file test fall back to
// the default key.
const std::string kGoodKey(86, 'k');

TEST(Settings, DefaultsHaveTheFormsTheGameExpects) {
    const Settings s = Settings::defaults();
    EXPECT_TRUE(isAdSdkKey(s.ads.sdkKey.reveal()));
    for (const std::string* id :
         {&s.ads.interstitialAdUnitId, &s.ads.rewardedAdUnitId, &s.ads.bannerAdUnitId,
          &s.ads.mrecAdUnitId, &s.ads.appOpenAdUnitId, &s.ads.appOpenReloadAdUnitId}) {
        EXPECT_TRUE(isAdUnitId(*id)) << *id;
    }
    // Sharing one id between show and reload is legal in a file, but the built-in values are
    // expected to keep the two apart.
    EXPECT_NE(s.ads.appOpenReloadAdUnitId, s.ads.appOpenAdUnitId);
    for (const char* key : {"modeSel", "mainplay", "Timer_Game"}) {
        EXPECT_TRUE(s.remoteConfig.contains(key)) << key;
    }
}

// The copy in the data folder, as the game ships it.
TEST(Settings, SampleFileIsExactlyTheBuiltInDefaults) {
    CapturedLog captured;
    const Settings loaded = Settings::load(dataFilePath("settings.default.json"), captured.log);
    EXPECT_EQ(loaded, Settings::defaults());
    // front() on an empty vector would be undefined, but gtest evaluates the streamed part only
    // when the expectation fails, and here that means there is at least one line.
    EXPECT_TRUE(captured.lines.empty()) << captured.lines.front();
}

TEST(Settings, MissingFileGivesDefaultsSilently) {
    CapturedLog captured;
    // A file that is absent is a normal start and logs nothing, unlike the directory in the next
    // test, which exists but cannot be read as a file and therefore costs one line.
    const Settings loaded = Settings::load("/nonexistent/groundworks/settings.json", captured.log);
    EXPECT_EQ(loaded, Settings::defaults());
    EXPECT_TRUE(captured.lines.empty());
}

TEST(Settings, DirectoryInsteadOfFileIsToldAndDefaultsUsed) {
    CapturedLog captured;
    const std::string dir = testing::TempDir();
    EXPECT_EQ(Settings::load(dir, captured.log), Settings::defaults());
    ASSERT_EQ(captured.lines.size(), 1u);
    // The path is searched for exactly as it was passed in, so the message has to quote it
    // unchanged, including a trailing slash if TempDir() gives one.
    EXPECT_NE(captured.lines[0].find(dir), std::string::npos);
}

// One bad entry each: the message names the file and the entry, that entry keeps its default.
struct BadEntryCase {
    const char* json;
    // Full dotted path of the entry without quotes. The test adds the quotes itself, so "ads"
    // matches only a message about the group and not one about "ads.sdkKey".
    const char* entry;
    // Receives the parsed result and tells whether the entry still has its built-in value. It is a
    // function because the entries differ in type and place.
    std::function<bool(const Settings&)> keptDefault;
};

class SettingsBadEntry : public testing::TestWithParam<BadEntryCase> {};

TEST_P(SettingsBadEntry, FallsBackAndNamesFileAndEntry) {
    const BadEntryCase& c = GetParam();
    CapturedLog captured;
    const Settings s = Settings::parse(c.json, "my-settings.json", captured.log);
    // Has to be an ASSERT, since the next line indexes the first element. Exactly one line also
    // means that the entries left out of the text are not reported as missing.
    ASSERT_EQ(captured.lines.size(), 1u) << c.json;
    const std::string& line = captured.lines[0];
    EXPECT_NE(line.find("my-settings.json"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("\"") + c.entry + "\""), std::string::npos) << line;
    EXPECT_TRUE(c.keptDefault(s)) << c.json;
}

// Built during static initialisation, before main() runs, so Settings::defaults() must not depend
// on globals of another source file that need a constructor to run first. The case lambdas capture
// nothing and read this object when the tests run.
const Settings kDefaults = Settings::defaults();

// Several values miss the accepted form by one detail. "3F9A1C07E2B84D65" has the 16 hex digits of
// an ad unit id but in upper case, and "b71e04c9a35f2d8" has only 15. The same 16 digits in lower
// case appear under "interstitialAdUnitld", spelt with a small L, where the value is fine and the
// unknown name is what gets reported. Groups of the wrong type, such as "ads" given as a string,
// are reported under the group's own name.
INSTANTIATE_TEST_SUITE_P(
    Entries, SettingsBadEntry,
    testing::Values(
        BadEntryCase{R"({"ads": {"interstitialAdUnitId": "3F9A1C07E2B84D65"}})",
                     "ads.interstitialAdUnitId",
                     [](const Settings& s) {
                         return s.ads.interstitialAdUnitId == kDefaults.ads.interstitialAdUnitId;
                     }},
        BadEntryCase{R"({"ads": {"rewardedAdUnitId": "b71e04c9a35f2d8"}})", "ads.rewardedAdUnitId",
                     [](const Settings& s) {
                         return s.ads.rewardedAdUnitId == kDefaults.ads.rewardedAdUnitId;
                     }},
        BadEntryCase{
            R"({"ads": {"bannerAdUnitId": 12345}})", "ads.bannerAdUnitId",
            [](const Settings& s) { return s.ads.bannerAdUnitId == kDefaults.ads.bannerAdUnitId; }},
        BadEntryCase{R"({"ads": {"sdkKey": "short-key"}})", "ads.sdkKey",
                     [](const Settings& s) { return s.ads.sdkKey == kDefaults.ads.sdkKey; }},
        BadEntryCase{
            R"({"links": {"storePage": "ftp://files.example/app"}})", "links.storePage",
            [](const Settings& s) { return s.links.storePage == kDefaults.links.storePage; }},
        BadEntryCase{R"j({"links": {"privacyPolicy": "javascript:alert(1)"}})j",
                     "links.privacyPolicy",
                     [](const Settings& s) {
                         // The raw string of this case uses the delimiter j because its text
                         // contains a closing parenthesis followed by a quote, which would end a
                         // plain raw string early.
                         return s.links.privacyPolicy == kDefaults.links.privacyPolicy;
                     }},
        BadEntryCase{
            R"({"links": {"crossPromo2": "https://a.example/x; rm -rf ~"}})", "links.crossPromo2",
            [](const Settings& s) { return s.links.crossPromo2 == kDefaults.links.crossPromo2; }},
        BadEntryCase{
            R"({"links": {"moreGames": "https://"}})", "links.moreGames",
            [](const Settings& s) { return s.links.moreGames == kDefaults.links.moreGames; }},
        BadEntryCase{R"({"standIn": {"adLoadSeconds": -1}})", "standIn.adLoadSeconds",
                     [](const Settings& s) {
                         return s.standIn.adLoadSeconds == kDefaults.standIn.adLoadSeconds;
                     }},
        BadEntryCase{R"({"standIn": {"remoteReadySeconds": "soon"}})", "standIn.remoteReadySeconds",
                     [](const Settings& s) {
                         return s.standIn.remoteReadySeconds ==
                                kDefaults.standIn.remoteReadySeconds;
                     }},
        BadEntryCase{R"({"standIn": {"fill": {"rewarded": "fail Sometimes"}}})",
                     "standIn.fill.rewarded",
                     [](const Settings& s) { return s.standIn.fill == kDefaults.standIn.fill; }},
        BadEntryCase{R"({"standIn": {"fill": "empty"}})", "standIn.fill",
                     [](const Settings& s) { return s.standIn.fill == kDefaults.standIn.fill; }},
        BadEntryCase{R"({"remoteConfig": {"Timer_Game": [1, 2]}})", "remoteConfig.Timer_Game",
                     [](const Settings& s) {
                         // An array has no text form here and is refused, whereas numbers and
                         // booleans are accepted for remote values and stored as text, as the
                         // mixed-file test below shows.
                         return s.remoteConfig.at("Timer_Game") ==
                                kDefaults.remoteConfig.at("Timer_Game");
                     }},
        BadEntryCase{R"({"ads": "none"})", "ads",
                     [](const Settings& s) { return s.ads == kDefaults.ads; }},
        BadEntryCase{R"({"ads": {"interstitialAdUnitld": "3f9a1c07e2b84d65"}})",
                     "ads.interstitialAdUnitld",
                     [](const Settings& s) { return s.ads == kDefaults.ads; }},
        BadEntryCase{R"({"controls": {"feedback": "off"}})", "controls.feedback",
                     [](const Settings& s) { return s.controls.feedback; }},
        BadEntryCase{R"({"colour": "blue"})", "colour",
                     [](const Settings& s) { return s == kDefaults; }}));

// The default is true, which the "off" case above relies on, so a false result can only have come
// from the file. It takes a real JSON boolean; the string "off" is refused.
TEST(Settings, TheFeedbackCanBeTurnedOff) {
    CapturedLog captured;
    const Settings s =
        Settings::parse(R"({"controls": {"feedback": false}})", "quiet.json", captured.log);
    EXPECT_TRUE(captured.lines.empty());
    EXPECT_FALSE(s.controls.feedback);
}

// A group or an entry given twice: the later one is read, and one line names it and its line.
struct DuplicateCase {
    // Becomes the last part of the test name through the generator at the end of the
    // instantiation, so gtest needs it to be unique and made of letters, digits and underscores
    // only.
    const char* name;
    const char* json;
    // Complete messages in the order they are logged. They are compared as a whole vector, so an
    // extra, missing or reordered line fails the case.
    std::vector<std::string> lines;
    std::function<bool(const Settings&)> readTheLaterOne;
};

class SettingsDuplicate : public testing::TestWithParam<DuplicateCase> {};

TEST_P(SettingsDuplicate, IsToldWithItsLine) {
    const DuplicateCase& c = GetParam();
    CapturedLog captured;
    const Settings s = Settings::parse(c.json, "twice.json", captured.log);
    EXPECT_EQ(captured.lines, c.lines);
    EXPECT_TRUE(c.readTheLaterOne(s));
}

INSTANTIATE_TEST_SUITE_P(
    Twice, SettingsDuplicate,
    testing::Values(
        DuplicateCase{"Group",
                      "{\n"
                      "  \"links\": {\"storePage\": \"https://a.example/\"},\n"
                      "  \"standIn\": {},\n"
                      "  \"links\": {\"moreGames\": \"https://b.example/\"}\n"
                      "}\n",
                      {"settings: twice.json:4: the group \"links\" is given again; the entries "
                       "of its earlier appearance are dropped"},
                      [](const Settings& s) {
                          // A repeated group replaces the earlier one and is not merged with it.
                          // The first "links" had a well-formed storePage, yet the result holds
                          // the default, because only the second group counts and it names just
                          // moreGames.
                          return s.links.moreGames == "https://b.example/" &&
                                 s.links.storePage == kDefaults.links.storePage;
                      }},
        DuplicateCase{"EntryOnOneLine",
                      R"({"standIn": {"adLoadSeconds": 1, "adLoadSeconds": 2}})",
                      {"settings: twice.json:1: entry \"standIn.adLoadSeconds\" is given again; "
                       "its earlier value is dropped"},
                      [](const Settings& s) { return s.standIn.adLoadSeconds == 2.0; }},
        DuplicateCase{"NestedEntryAndGroup",
                      "{\"controls\": {\"keys\": {\"map\": [\"F2\"],\n"
                      "  \"map\": [\"F3\"]}},\n"
                      " \"controls\":\n"
                      "  {\"keys\": {\"map\": [\"F4\"]}}}",
                      {"settings: twice.json:2: entry \"controls.keys.map\" is given again; its "
                       "earlier value is dropped",
                       "settings: twice.json:3: the group \"controls\" is given again; the "
                       "entries of its earlier appearance are dropped"},
                      [](const Settings& s) {
                          // "F2" gives way to "F3" inside the first group, and then the whole
                          // group gives way to the second with "F4". The inner duplicate is still
                          // reported although its group is dropped later.
                          return s.controls.keys.at("map") == std::vector<std::string>{"F4"};
                      }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A huge key is quoted cut, so one bad entry does not flood the log.
TEST(Settings, AHugeKeyIsQuotedCut) {
    // The size in the message covers the full dotted name: 6 bytes of "links." plus 900000 gives
    // 900006. The quoted part stops after 256 bytes, which is the same 6 plus 250 letters, and
    // then the dots follow.
    const std::string key(900000, 'k');
    CapturedLog captured;
    Settings::parse("{\"links\": {\"" + key + "\": 1}}", "huge.json", captured.log);
    EXPECT_EQ(captured.lines, std::vector<std::string>{
                                  "settings: huge.json: entry \"links." + std::string(250, 'k') +
                                  "...\" (900006 bytes) is not a known setting; ignored"});
}

// A key presses one action: a list that takes a key another action holds is refused with one
// line naming both actions, whichever name sorts first, and that action keeps its defaults.
struct KeyConflictCase {
    const char* name;
    const char* json;
    std::vector<std::string> lines;                        // after "settings: keys.json: entry "
    // Only the actions listed here are checked, so a case names those whose keys are in question
    // and leaves out the rest.
    std::map<std::string, std::vector<std::string>> keys;  // what the actions end up with
};

class SettingsKeyConflict : public testing::TestWithParam<KeyConflictCase> {};

TEST_P(SettingsKeyConflict, IsRefusedNamingBothActions) {
    const KeyConflictCase& c = GetParam();
    CapturedLog captured;
    const Settings s = Settings::parse(c.json, "keys.json", captured.log);
    std::vector<std::string> expected;
    // The common start of the messages is added here to keep the table readable; the comparison
    // below is still on full lines.
    for (const auto& line : c.lines) expected.push_back("settings: keys.json: entry " + line);
    EXPECT_EQ(captured.lines, expected);
    for (const auto& [action, keys] : c.keys) EXPECT_EQ(s.controls.keys.at(action), keys) << action;
}

// A refusal drops the whole list: "Tab" in the tools case is free, but it goes together with "up",
// which matches "Up" because case is ignored. When two lists from the file claim one key, neither
// wins and both actions return to their defaults. Conflicts are judged on the keys the actions end
// up with, not on the defaults alone, which is why camera and map may swap "M" and "C" without a
// message.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsKeyConflict,
    testing::Values(
        // "camera" sorts before "race": the default holder still wins.
        KeyConflictCase{"AKeyADefaultHolds",
                        R"({"controls": {"keys": {"camera": ["W"]}}})",
                        {"\"controls.keys.camera\" takes the key \"W\", which the action "
                         "\"race\" holds; the action keeps its default keys"},
                        {{"camera", {"C"}}, {"race", {"W", "Up"}}}},
        // "tools" sorts after "race".
        KeyConflictCase{"AKeyADefaultHoldsWrittenInOtherCase",
                        R"({"controls": {"keys": {"tools": ["Tab", "up"]}}})",
                        {"\"controls.keys.tools\" takes the key \"up\", which the action "
                         "\"race\" holds; the action keeps its default keys"},
                        {{"tools", {"T"}}, {"race", {"W", "Up"}}}},
        KeyConflictCase{"TwoListsShareAKey",
                        R"({"controls": {"keys": {"map": ["F2"], "pause": ["F2"]}}})",
                        {"\"controls.keys.map\" takes the key \"F2\", which the action "
                         "\"pause\" holds; the action keeps its default keys",
                         "\"controls.keys.pause\" takes the key \"F2\", which the action "
                         "\"map\" holds; the action keeps its default keys"},
                        {{"map", {"M"}}, {"pause", {"P"}}}},
        // Going back to its default brings "C" back to camera, which the remapped map took.
        KeyConflictCase{"ARefusalBringsBackADefaultAnotherListTook",
                        R"({"controls": {"keys": {"camera": ["W"], "map": ["C"]}}})",
                        {"\"controls.keys.camera\" takes the key \"W\", which the action "
                         "\"race\" holds; the action keeps its default keys",
                         "\"controls.keys.map\" takes the key \"C\", which the action "
                         "\"camera\" holds; the action keeps its default keys"},
                        {{"camera", {"C"}}, {"map", {"M"}}}},
        KeyConflictCase{"TwoActionsSwapTheirKeys",
                        R"({"controls": {"keys": {"camera": ["M"], "map": ["C"]}}})",
                        {},
                        {{"camera", {"M"}}, {"map", {"C"}}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Mixes accepted and refused entries within the same groups, to show that a fallback stays with
// its own entry and does not spread to its neighbours.
TEST(Settings, BadEntriesFallBackOneByOneWhileGoodOnesAreKept) {
    const std::string text = R"({
  "ads": {
    "sdkKey": ")" + kGoodKey +
                             R"(",
    "interstitialAdUnitId": "00112233445566ff",
    "rewardedAdUnitId": "not-an-id",
    "appOpenReloadAdUnitId": "9d46f2b08e1a7c35"
  },
  "links": {"storePage": "https://shop.example/groundworks", "privacyPolicy": "mailto:x@y.z"},
  "remoteConfig": {"mainplay": "false", "Timer_Game": 90, "newKey": true, "modeSel": null},
  "standIn": {"adLoadSeconds": 2.5, "adInitSeconds": 1e9,
              "fill": {"banner": "empty", "mrec": "fail NoNetwork", "appopen": "never"}}
})";
    CapturedLog captured;
    const Settings s = Settings::parse(text, "settings.json", captured.log);

    EXPECT_EQ(s.ads.sdkKey.reveal(), kGoodKey);
    EXPECT_EQ(s.ads.interstitialAdUnitId, "00112233445566ff");
    EXPECT_EQ(s.ads.rewardedAdUnitId, kDefaults.ads.rewardedAdUnitId);
    // Naming the same ad unit for show and reload is allowed.
    EXPECT_EQ(s.ads.appOpenReloadAdUnitId, "9d46f2b08e1a7c35");
    EXPECT_EQ(s.links.storePage, "https://shop.example/groundworks");
    EXPECT_EQ(s.links.privacyPolicy, kDefaults.links.privacyPolicy);
    EXPECT_EQ(s.remoteConfig.at("mainplay"), "false");
    EXPECT_EQ(s.remoteConfig.at("Timer_Game"), "90");
    // Names without a built-in value are accepted in remoteConfig, whereas an unknown name in a
    // group such as "links" is reported and ignored.
    EXPECT_EQ(s.remoteConfig.at("newKey"), "true");
    // A JSON null counts as a bad value, not as a request to clear the entry, so the default stays
    // and the entry is among the five reported below.
    EXPECT_EQ(s.remoteConfig.at("modeSel"), kDefaults.remoteConfig.at("modeSel"));
    EXPECT_EQ(s.standIn.adLoadSeconds, 2.5);
    // 1e9 is a valid number that a double holds easily, yet it is refused as a duration, so the
    // range is limited above as well as below zero.
    EXPECT_EQ(s.standIn.adInitSeconds, kDefaults.standIn.adInitSeconds);
    EXPECT_EQ(s.standIn.fill[adFormatIndex(AdFormat::Banner)], AdFill::empty());
    EXPECT_EQ(s.standIn.fill[adFormatIndex(AdFormat::Mrec)], AdFill::fail(AdErrorCode::NoNetwork));
    // The outcomes are judged format by format: the unknown word "never" costs only the app open
    // entry, while banner and mrec keep what the file gave them.
    EXPECT_EQ(s.standIn.fill[adFormatIndex(AdFormat::AppOpen)], AdFill::fill());

    const std::vector<std::string> bad{"ads.rewardedAdUnitId", "links.privacyPolicy",
                                       "remoteConfig.modeSel", "standIn.adInitSeconds",
                                       "standIn.fill.appopen"};
    // The count catches a message about an entry that should have been accepted. The search below
    // then finds each name in whatever order the lines were logged.
    ASSERT_EQ(captured.lines.size(), bad.size());
    for (const std::string& entry : bad) {
        const bool named = std::any_of(
            captured.lines.begin(), captured.lines.end(),
            [&](const std::string& l) { return l.find("\"" + entry + "\"") != std::string::npos; });
        EXPECT_TRUE(named) << entry;
    }
}

struct BadJsonCase {
    const char* text;
    int line;
};

class SettingsBadJson : public testing::TestWithParam<BadJsonCase> {};

TEST_P(SettingsBadJson, NamesTheLineAndUsesEveryDefault) {
    CapturedLog captured;
    const Settings s = Settings::parse(GetParam().text, "conf/settings.json", captured.log);
    // A syntax error discards the whole file, including parts that were complete before it. In the
    // case with a surplus brace the object {"a": 1} is already closed, and its unknown entry gets
    // no message of its own.
    EXPECT_EQ(s, Settings::defaults());
    ASSERT_EQ(captured.lines.size(), 1u);
    // The colon after the number keeps a wrong line from matching by its first digit, as 2 would
    // otherwise match 21.
    EXPECT_NE(captured.lines[0].find("conf/settings.json:" + std::to_string(GetParam().line) + ":"),
              std::string::npos)
        << captured.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Syntax, SettingsBadJson,
                         testing::Values(BadJsonCase{"", 1}, BadJsonCase{"{\n  \"ads\": {,\n}", 2},
                                         BadJsonCase{"{\n\n\n  \"links\" \"x\"\n}", 4},
                                         BadJsonCase{"{\"a\": 1}\n\n}", 3},
                                         BadJsonCase{"{\n \"ads\": {\"sdkKey\": \"abc\n}}", 2}));

// A number no double holds stops the JSON library itself; the game still starts, on the
// defaults, and the one line names the entry it stopped at.
TEST(Settings, NumberBeyondADoubleNamesItsEntryAndUsesEveryDefault) {
    // Unlike 1e9 above, which costs one entry, these numbers make the whole file fall back.
    // Elements of an array are named by an index from zero, so the third value of the last case is
    // "[2]". That case logs the range message alone, without a second one about the top level not
    // being an object.
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {R"({"standIn": {"adLoadSeconds": 1e999}})",
         "settings: s.json: entry \"standIn.adLoadSeconds\" is a number out of range; every "
         "entry uses its built-in default"},
        {R"({"remoteConfig": {"Timer_Game": -1e400}})",
         "settings: s.json: entry \"remoteConfig.Timer_Game\" is a number out of range; every "
         "entry uses its built-in default"},
        {"[1, 2, 1e999]",
         "settings: s.json: entry \"[2]\" is a number out of range; every entry uses its "
         "built-in default"},
    };
    for (const auto& c : cases) {
        CapturedLog captured;
        EXPECT_EQ(Settings::parse(c.text, "s.json", captured.log), Settings::defaults()) << c.text;
        ASSERT_EQ(captured.lines.size(), 1u) << c.text;
        EXPECT_EQ(captured.lines[0], c.line);
    }
}

// Keys are quoted in the messages: their control bytes are shown escaped, so a key cannot add a
// line of its own to the log or drive the terminal.
TEST(Settings, ControlBytesOfAKeyAreShownEscaped) {
    CapturedLog captured;
    // The doubled backslashes leave the escapes to the JSON parser, so the real newline and escape
    // byte exist only in the decoded key. The message must turn them back into \x0a and \x1b,
    // while the printable "[2J" stays as it is.
    Settings::parse("{\"ads\": {\"x\\nsettings: forged\\u001b[2J\": 1}}", "s.json", captured.log);
    ASSERT_EQ(captured.lines.size(), 1u);
    EXPECT_EQ(captured.lines[0],
              "settings: s.json: entry \"ads.x\\x0asettings: forged\\x1b[2J\" is not a known "
              "setting; ignored");
}

TEST(Settings, TopLevelThatIsNotAnObjectIsRefused) {
    CapturedLog captured;
    EXPECT_EQ(Settings::parse("[1, 2]", "s.json", captured.log), Settings::defaults());
    ASSERT_EQ(captured.lines.size(), 1u);
    EXPECT_NE(captured.lines[0].find("s.json"), std::string::npos);
}

// The key sits in the file; neither a bad-key message nor a syntax error may repeat it.
TEST(Settings, KeyFromTheFileNeverAppearsInMessages) {
    const std::string secret = "zz" + std::string(80, 'Q') + "zzzz";  // 86, but a good key
    const std::string wrongForm = secret + "!";
    // Four ways for the key to come near a message: a value of the wrong form, a missing comma
    // right after the key, a line break inside its string, and a well-formed key next to unknown
    // entries, one of which has the key as its value.
    const std::vector<std::string> texts{
        R"({"ads": {"sdkKey": ")" + wrongForm + R"("}})",
        R"({"ads": {"sdkKey": ")" + secret + R"(" "bannerAdUnitId": 1}})",
        R"({"ads": {"sdkKey": ")" + secret + "\n}}",
        R"({"ads": {"sdkKey": ")" + secret + R"(", "extra": "x"}, "ads2": ")" + secret + R"("})",
    };
    for (const std::string& text : texts) {
        CapturedLog captured;
        Settings::parse(text, "settings.json", captured.log);
        EXPECT_FALSE(captured.lines.empty()) << text;
        for (const std::string& line : captured.lines) {
            // Searching for eight letters from the middle, not for the whole key, also catches a
            // message that quotes only a cut piece of it.
            EXPECT_EQ(line.find("QQQQQQQQ"), std::string::npos) << "leaked in: " << line;
        }
    }
}

TEST(Settings, DefaultPathFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable.
    const std::string savedValue = saved ? saved : "";
    const char* home = std::getenv("HOME");
    // Worked out with the same helper from the current HOME, so the expected paths hold for
    // whichever account and HOME the tests run under.
    const std::string homeDir = homeDirectoryFrom(home ? home : "");

    setenv("XDG_CONFIG_HOME", "/xdg/conf", 1);
    EXPECT_EQ(defaultSettingsPath(), "/xdg/conf/groundworks/settings.json");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // relative values are ignored
    EXPECT_EQ(defaultSettingsPath(), homeDir + "/.config/groundworks/settings.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsPath(), homeDir + "/.config/groundworks/settings.json");

    // If the variable was not set at the start, the unsetenv above has already restored that
    // state. The checks in between are EXPECTs, so a failing one does not skip this line.
    if (saved) setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
}

// The store and the settings are found under the same home folder whatever HOME holds: a
// relative or empty one is ignored, as the XDG rules ignore relative values, for the account's.
TEST(HomeFolder, ARelativeHomeIsIgnoredForTheStoreAndTheSettingsAlike) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/');
    // getpwuid returns storage that a later call may overwrite, and the functions under test may
    // look up the account themselves, so the folder is copied first.
    const std::string account = pw->pw_dir;
    struct Case {
        const char* home;  // nullptr: unset
        std::string base;
    };
    const Case cases[] = {
        {"/home/ann", "/home/ann"}, {"games", account}, {"./x", account}, {"", account},
        {nullptr, account},
    };
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    // An optional keeps a variable that was unset apart from one that was set to an empty string,
    // so both can be restored exactly.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // The XDG variables have to go as well: an absolute value in one of them would take the place
    // of the folder under HOME, and the cases would no longer test HOME.
    for (const char* name : names) ::unsetenv(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "(unset)");
        if (c.home)
            ::setenv("HOME", c.home, 1);
        else
            ::unsetenv("HOME");
        EXPECT_EQ(defaultSettingsPath(), c.base + "/.config/groundworks/settings.json");
        EXPECT_EQ(defaultStorePath(), c.base + "/.local/share/groundworks/store.db");
        EXPECT_EQ(xdgBaseDir("XDG_STATE_HOME", ".local/state"), c.base + "/.local/state");
    }
    // Relies on saved having been filled in the order of names, so that index i means the same
    // variable in both.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

// Covers the stream operator of the key, the PrintTo functions and gtest's own printer. The last
// one matters for the other tests here, since a failing EXPECT_EQ on two Settings prints both of
// them. Only reveal() is meant to give the text.
TEST(Settings, StreamingSettingsNeverShowsTheKey) {
    const Settings s = Settings::defaults();
    std::ostringstream out;
    out << s.ads.sdkKey;
    PrintTo(s, &out);
    PrintTo(s.ads, &out);
    out << testing::PrintToString(s) << testing::PrintToString(s.ads);
    EXPECT_EQ(out.str().find(s.ads.sdkKey.reveal()), std::string::npos);
}

}  // namespace
}  // namespace gw
