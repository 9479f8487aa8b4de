// The scenario language: words, selectors, every command, every error with its line, and the
// up-front check of names against a registry and a scene table.
#include "harness/scenario_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "harness/commands/check_table.h"
#include "harness/commands/command_table.h"
#include "platform/engine.h"
#include "platform/objects.h"

namespace {

using namespace gw::scenario;

// Parses text that must be free of errors. EXPECT does not stop the test, so the script comes back
// even after a failure and the caller carries on with what was read. No include reader is passed
// here, so a text with an include line would count as an error.
Script parseOk(const std::string& text) {
    std::vector<ScriptError> errors;
    Script s = parseScript(text, "t.scn", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].text());
    return s;
}

// Reads one line that must give exactly one command. When nothing was read it returns a default
// Command, so a bad line is a reported failure and not an access past the end of the list. The
// Script dies on return while callers go on to read cmd.spec, so the specs must live outside the
// script.
Command one(const std::string& line) {
    Script s = parseOk(line);
    EXPECT_EQ(s.commands.size(), 1u) << line;
    return s.commands.empty() ? Command{} : s.commands[0];
}

// The second member of an expected Word is true for a word written in quotes. The rows fix these
// edges: a # inside a word, as in NewDumper#1, starts no comment; "" is a word with empty text and
// not a gap; a tab separates words like a space; and the \r that CRLF files leave at the end of a
// line is dropped.
TEST(ScenarioWords, QuotesEscapesAndComments) {
    struct Case {
        std::string line;
        std::vector<Word> words;
    } cases[] = {
        {"frames 10", {{"frames"}, {"10"}}},
        {"  expect   log  \"Level 1 started\"  ", {{"expect"}, {"log"}, {"Level 1 started", true}}},
        {R"(toast "say \"hi\" \\ bye")", {{"toast"}, {R"(say "hi" \ bye)", true}}},
        {"frames 3 # then stop", {{"frames"}, {"3"}}},
        {"# only a comment", {}},
        {"click ref:LevelManager.NewDumper#1/#0", {{"click"}, {"ref:LevelManager.NewDumper#1/#0"}}},
        {"store-string k \"\"", {{"store-string"}, {"k"}, {"", true}}},
        {"frames\t2\r", {{"frames"}, {"2"}}},
    };
    for (const auto& c : cases) {
        std::string err;
        auto w = splitWords(c.line, err);
        // splitWords returns an optional that is empty on an error. The comment-only row gives a
        // list with no words, which still counts as a result, so it passes this assertion.
        ASSERT_TRUE(w) << c.line << ": " << err;
        EXPECT_EQ(*w, c.words) << c.line;
    }
}

TEST(ScenarioSelectors, EveryFormAndStep) {
    std::string err;
    // Without a # or a dot, the text up to the first slash is the base and each later part is a
    // step. Canvas/HUD/Pause therefore gives base Canvas and the two steps HUD and Pause.
    auto s = parseSelector("path:Canvas/HUD/Pause", err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->kind, SelectorKind::Path);
    EXPECT_EQ(s->base, "Canvas");
    ASSERT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->steps[1].name, "Pause");

    // A ref selector can hold two kinds of index. The #1 right after the field picks an entry of
    // that list and goes to listIndex, while #2 standing alone between slashes is a step that
    // picks a child by number. So steps[0] carries a name and steps[1] an index.
    s = parseSelector("ref:LevelManager.NewDumper#1/Bed/#2", err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->kind, SelectorKind::Ref);
    EXPECT_EQ(s->base, "LevelManager");
    EXPECT_EQ(s->field, "NewDumper");
    EXPECT_EQ(s->listIndex, 1);
    ASSERT_EQ(s->steps.size(), 2u);
    EXPECT_EQ(s->steps[0].name, "Bed");
    EXPECT_EQ(s->steps[1].index, 2);

    s = parseSelector("player/Cabin", err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->kind, SelectorKind::Player);
    // at() throws when there are no steps, which fails the test instead of reading past the end of
    // the vector.
    EXPECT_EQ(s->steps.at(0).name, "Cabin");

    // These forms need no step. "name:Level 1" holds a space because parseSelector takes one
    // finished word; in a script that word would have to be quoted.
    for (const char* w : {"name:Level 1", "tag:Finish", "comp:UIManager", "player"}) {
        EXPECT_TRUE(parseSelector(w, err)) << w << ": " << err;
    }
    // What must be refused: no kind, an empty name, an unknown kind, a ref without a field or
    // without a class, a list index that is not a number, an empty step in the middle or at the
    // end, a negative child index, and player followed by anything but a slash.
    for (const char* w : {"Canvas", "name:", "thing:X", "ref:Manager", "ref:.x", "ref:A.b#x",
                          "path:A//B", "name:A/", "name:A/#-1", "playerX"}) {
        EXPECT_FALSE(parseSelector(w, err)) << w;
    }
}

// Whether a command was read as the arguments of type T.
template <class T>
bool holds(const Command& c) {
    return std::holds_alternative<T>(c.args);
}

// The table checks which argument type each line is read into and which spec it is tied to. The
// values inside the arguments are checked after the loop, on a smaller set of lines.
TEST(ScenarioParser, EveryCommandParses) {
    struct Case {
        const char* line;
        // holds<T> is an ordinary function once T is given, so each row can store its expected
        // variant alternative as a plain function pointer.
        bool (*readAs)(const Command&);
    } cases[] = {
        {"frames 5", holds<FramesArgs>},
        {"wait 1.5", holds<WaitArgs>},
        {"wait-game 2", holds<WaitGameArgs>},
        {"fps 30", holds<FpsArgs>},
        {"frame-time 0.016667", holds<FrameTimeArgs>},
        {"store-int levelno 3", holds<StoreIntArgs>},
        {"store-string Mode_selection \"RainyMode\"", holds<StoreStringArgs>},
        {"scene 4", holds<SceneArgs>},
        {"scene MainMenu", holds<SceneArgs>},
        {"platform android", holds<PlatformArgs>},
        {"online no", holds<OnlineArgs>},
        {"screen 1280 720", holds<ScreenArgs>},
        {"ads rewarded fail NetworkError", holds<AdsArgs>},
        {"ads banner empty", holds<AdsArgs>},
        {"ad-close", holds<AdCloseArgs>},
        {"remote Timer_Game 90", holds<RemoteArgs>},
        {"remote-ready yes", holds<RemoteReadyArgs>},
        {"axis Horizontal -0.5", holds<AxisArgs>},
        {"key Q tap", holds<KeyArgs>},
        {"touches 2", holds<TouchesArgs>},
        {"tilt 0.3", holds<TiltArgs>},
        {"pointer down 10 20", holds<PointerArgs>},
        {"pointer up", holds<PointerArgs>},
        {"click name:PlayButton", holds<WidgetArgs>},
        {"press name:Gas", holds<WidgetArgs>},
        {"release name:Gas rel 5 -5", holds<WidgetArgs>},
        {"drag name:Wheel 300 200", holds<WidgetArgs>},
        {"call LevelManager.LevelStart 3", holds<CallArgs>},
        {"teleport player name:Checkpoint1", holds<TeleportArgs>},
        {"enter player name:Zone", holds<TriggerArgs>},
        {"stay player name:Zone", holds<TriggerArgs>},
        {"exit player name:Zone", holds<TriggerArgs>},
        {"touch player name:Wall", holds<TouchArgs>},
        {"mark", holds<MarkArgs>},
        {"set-field Constants.isSteertilt true", holds<SetFieldArgs>},
        {"expect store levelno 2", holds<ExpectArgs>},
        {"until active name:Dialog yes within 5", holds<UntilArgs>},
    };
    for (const auto& c : cases) {
        Command cmd = one(c.line);
        EXPECT_TRUE(c.readAs(cmd)) << c.line;
        // An assertion and not an expectation, because the next line reads through the pointer.
        ASSERT_NE(cmd.spec, nullptr) << c.line;
        // The line is cut to the length of the spec's word, so "frames 5" is compared as "frames"
        // and the table needs no column of its own for the word.
        EXPECT_EQ(cmd.spec->word, std::string_view(c.line).substr(0, cmd.spec->word.size()))
            << c.line;
    }

    // Words that share their arguments' type are told apart in them.
    using WA = WidgetArgs::Action;
    // All four words fill WidgetArgs, so the type check above cannot tell them apart and action
    // has to. The drag row carries a position because drag is an error without one.
    const std::pair<const char*, WA> actions[] = {{"click name:A", WA::Click},
                                                  {"press name:A", WA::Press},
                                                  {"release name:A", WA::Release},
                                                  {"drag name:A 1 2", WA::Drag}};
    for (const auto& [line, action] : actions)
        EXPECT_EQ(std::get<WidgetArgs>(one(line).args).action, action) << line;
    using TP = TriggerArgs::Phase;
    // In the same way, enter, stay and exit all become TriggerArgs and differ in phase.
    const std::pair<const char*, TP> phases[] = {{"enter player name:Z", TP::Enter},
                                                 {"stay player name:Z", TP::Stay},
                                                 {"exit player name:Z", TP::Exit}};
    for (const auto& [line, phase] : phases)
        EXPECT_EQ(std::get<TriggerArgs>(one(line).args).phase, phase) << line;
    // In this and the next lines the opposite words are told apart by a flag or an action in
    // shared arguments. std::get throws if the line was read as another type, so each line also
    // checks the type, which matters for hide, disable and screenshot: they have no row in the
    // table above.
    EXPECT_FALSE(std::get<ShowArgs>(one("hide name:A").args).show);
    EXPECT_FALSE(std::get<EnableArgs>(one("disable name:A Gate").args).enable);
    EXPECT_EQ(std::get<KeyArgs>(one("key Q down").args).action, KeyArgs::Action::Down);
    EXPECT_FALSE(std::get<PointerArgs>(one("pointer up").args).down);
    EXPECT_FALSE(std::get<ScreenshotArgs>(one("screenshot a.png world").args).widgets);

    // A position is optional and comes in two forms. Two bare numbers are absolute, so "300 200"
    // gives x 300 with relative false.
    const auto drag = std::get<WidgetArgs>(one("drag name:Wheel 300 200").args);
    ASSERT_TRUE(drag.at);
    EXPECT_FALSE(drag.at->relative);
    EXPECT_EQ(drag.at->x, 300);
    // The word rel before the numbers marks them as an offset: "rel 5 -5" sets relative and keeps
    // the sign, so y is -5.
    const auto rel = std::get<WidgetArgs>(one("release name:Gas rel 5 -5").args);
    ASSERT_TRUE(rel.at);
    EXPECT_TRUE(rel.at->relative);
    EXPECT_EQ(rel.at->y, -5);
    // Without a position, at stays empty instead of becoming 0 0, so code that runs the command
    // can tell "no position given" from a real point.
    EXPECT_FALSE(std::get<WidgetArgs>(one("press name:Gas").args).at);

    const auto ads = std::get<AdsArgs>(one("ads rewarded fail NetworkError").args);
    EXPECT_EQ(ads.format, "rewarded");
    // errorCode is optional, since fail is the one outcome that takes a code. value_or turns a
    // missing code into a plain mismatch here instead of an exception.
    EXPECT_EQ(ads.errorCode.value_or(""), "NetworkError");

    // until wraps a whole check and adds a time limit. The parser must take "within 5" off the end
    // before the check reads its own words, or active would be given two words too many.
    const auto until = std::get<UntilArgs>(one("until active name:Dialog yes within 5").args);
    EXPECT_EQ(until.seconds, 5);
    EXPECT_TRUE(std::holds_alternative<ObjectFlagCheck>(until.check.args));
    ASSERT_NE(until.check.spec, nullptr);
    EXPECT_EQ(until.check.spec->word, "active");
    // With no within part the limit is 120 seconds.
    EXPECT_EQ(std::get<UntilArgs>(one("until scene 2").args).seconds, 120);
    // One argument is stored in two ways: a word goes to scene.name, while a whole number goes to
    // scene.index. The -1 stands for a missing index, which can match no valid scene number.
    EXPECT_EQ(std::get<SceneArgs>(one("scene MainMenu").args).scene.name, "MainMenu");
    EXPECT_EQ(std::get<SceneArgs>(one("scene 4").args).scene.index.value_or(-1), 4);
}

// The words of a line, as text.
std::vector<std::string> splitWordsOf(const std::string& line) {
    std::string error;
    std::vector<std::string> out;
    // value_or returns the list by value and the range-for keeps that temporary alive for the
    // loop. A line that cannot be split gives an empty result, and the error text is dropped.
    for (const Word& w : splitWords(line, error).value_or(std::vector<Word>{}))
        out.push_back(w.text);
    return out;
}

// The check of an `expect` line.
Check checkOf(const std::string& line) {
    Command cmd = one(line);
    EXPECT_TRUE(holds<ExpectArgs>(cmd)) << line;
    // A line of another type has already been reported above. Returning an empty Check then avoids
    // the exception that std::get would throw, and the caller's test of spec stops it there.
    return holds<ExpectArgs>(cmd) ? std::get<ExpectArgs>(cmd.args).check : Check{};
}

// Whether a check was read as the arguments of type T.
template <class T>
bool holdsCheck(const Check& c) {
    return std::holds_alternative<T>(c.args);
}

// Several check words share one argument type: log, sound, toast and url are all TextRecordCheck.
// So the type alone does not prove that a line was understood, and the loop also compares the
// spec's word.
TEST(ScenarioParser, EveryCheckParses) {
    struct Case {
        const char* line;
        bool (*readAs)(const Check&);
    } cases[] = {
        {"expect store levelno 2", holdsCheck<StoreCheck>},
        {"expect store levelno absent", holdsCheck<StoreCheck>},
        {"expect active path:Canvas/Pause no", holdsCheck<ObjectFlagCheck>},
        {"expect event ObjectiveDialogeEvent true \"Drive\"", holdsCheck<EventCheck>},
        {"expect no-event GameFailEvent", holdsCheck<EventCheck>},
        {"expect log \"Level Complete\"", holdsCheck<TextRecordCheck>},
        {"expect analytics Complete Level_1 CareerMode", holdsCheck<AnalyticsCheck>},
        {"expect timescale 0", holdsCheck<TimescaleCheck>},
        {"expect scene LevelSelection", holdsCheck<SceneCheck>},
        {"expect text name:Title \"Level 1\"", holdsCheck<TextCheck>},
        {"expect fill name:Bar 0.5", holdsCheck<ObjectNumbersCheck>},
        {"expect slider name:Timer 155 100", holdsCheck<ObjectNumbersCheck>},
        {"expect position player 1 2 3 0.5", holdsCheck<ObjectNumbersCheck>},
        {"expect sound click", holdsCheck<TextRecordCheck>},
        {"expect playing name:Music yes", holdsCheck<ObjectFlagCheck>},
        {"expect toast \"No video\"", holdsCheck<TextRecordCheck>},
        {"expect url https://example.org/x", holdsCheck<TextRecordCheck>},
        {"expect record ad load interstitial", holdsCheck<RecordCheck>},
        {"expect no-record ad show", holdsCheck<RecordCheck>},
        {"expect field LevelManager.totalTasks 1", holdsCheck<FieldCheck>},
    };
    for (const auto& c : cases) {
        Check check = checkOf(c.line);
        EXPECT_TRUE(c.readAs(check)) << c.line;
        ASSERT_NE(check.spec, nullptr) << c.line;
        // The check's own word, the second of the line.
        EXPECT_EQ(check.spec->word, splitWordsOf(c.line).at(1)) << c.line;
    }
    // The first word after event is its name and the rest is the payload, kept as words with their
    // quoting. joinWords therefore gives the quotes around Drive back and the payload reads as it
    // was written.
    const auto event =
        std::get<EventCheck>(checkOf("expect event ObjectiveDialogeEvent true \"Drive\"").args);
    EXPECT_EQ(event.name, "ObjectiveDialogeEvent");
    EXPECT_EQ(joinWords(event.payload), "true \"Drive\"");
    // position takes three coordinates and an optional tolerance after them. Of "1 2 3 0.5" the
    // first three go to numbers and the fourth to tolerance; 0.5 is exact in binary, so comparing
    // with == is sound.
    const auto position =
        std::get<ObjectNumbersCheck>(checkOf("expect position player 1 2 3 0.5").args);
    EXPECT_EQ(position.numbers, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(position.tolerance.value_or(-1), 0.5f);
    // The bare word absent leaves value empty, which asks that the key does not exist.
    EXPECT_FALSE(std::get<StoreCheck>(checkOf("expect store levelno absent").args).value);
    // A quoted "absent" is a value, not the absence check.
    EXPECT_EQ(std::get<StoreCheck>(checkOf("expect store k \"absent\"").args).value.value_or(""),
              "absent");
    // count is followed by the kind of record, its name and then the expected number, so the 2 at
    // the end must land in count and not become part of the words to match.
    EXPECT_EQ(std::get<CountCheck>(checkOf("expect count event ClickSoundEvent 2").args).count, 2);
}

TEST(ScenarioParser, ErrorsNameTheirLine) {
    // message is only a part of the expected text, so wording around it can change freely. Some
    // rows sit just past a limit: 2147483648 is one more than a 32-bit int holds, and 1e39 is
    // beyond the largest float, about 3.4e38. "wait 0x10" shows that hexadecimal is refused.
    struct Case {
        const char* line;
        const char* message;  // part of the message
    } cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"frames", "expected \"frames N\", got 0 arguments"},
        {"frames 1 2", "got 2 arguments"},
        {"frames -1", "N must be a whole number from 0"},
        {"frames x", "not \"x\""},
        {"wait -1", "S must be a number from 0 to 100000"},
        {"wait 1e300", "S must be a number from 0 to 100000"},
        {"until scene 1 within 1e9", "within S must be a number from 0 to 100000"},
        {"tilt 1e39", "X must be a number"},
        {"wait 0x10", "S must be a number"},
        {"fps 0", "N must be a whole number from 1"},
        {"frame-time 0", "S must be a number from 0.001 to 1"},
        {"frame-time 1.5", "S must be a number from 0.001 to 1"},
        {"store-int k 2147483648", "VALUE must be a whole number"},
        {"platform windows", "platform must be android, ios or desktop"},
        {"online maybe", "expected yes or no"},
        {"ads popup fill", "ad format must be"},
        {"ads banner fail", "needs an error CODE"},
        {"ads banner fail Oops", "unknown ad error code \"Oops\""},
        {"ads banner fill NoFill", "only \"fail\" takes an error CODE"},
        {"ads banner maybe", "expected fill, empty or fail"},
        {"axis Horizontal 2", "from -1 to 1"},
        {"key Q hold", "expected down, up or tap"},
        {"pointer sideways", "expected down or up"},
        {"click Canvas", "bad selector \"Canvas\""},
        {"drag name:W", "drag needs a POS"},
        {"press name:W 1", "expected POS"},
        {"call Manager", "expected Class.Operation"},
        {"expect", "which check?"},
        {"expect weather sunny", "unknown check \"weather\""},
        {"expect store k", "expected \"expect store KEY VALUE|absent\""},
        {"expect analytics Finish Level_1", "Start, Complete or Fail"},
        {"expect position player 1 2", "position SEL X Y Z"},
        {"until active name:X yes within soon", "within S must be a number"},
        {"set-field Constants true", "expected Class.field"},
        {"screen 0 720", "W must be a whole number from 1"},
        {"touches 11", "N must be a whole number from 0 to 10"},
        {"scene -1", "bad scene number"},
        {"remote Timer_Game", "expected \"remote KEY VALUE\""},
        {"pointer down 10", "pointer down|up [X Y]"},
        {"teleport player", "expected \"teleport SEL TO_SEL\""},
        {"enter player thing:Zone", "unknown kind \"thing:\""},
        {"click name:A/#x", "bad child index"},
        {"click ref:A.b#-1", "bad list index"},
        {"expect active name:X maybe", "expected yes or no"},
        {"expect position player 1 2 3 -1", "TOLERANCE must not be negative"},
        {"expect record", "record KIND WORD..."},
        {"expect fill name:Bar full", "V must be a number"},
        {"until", "until: which check?"},
        {"toast \"a\"b", "a quoted word must be followed by a space"},
        {"toast \"open", "unterminated quote"},
        {"log \"a\\n\"", "unknown escape \\n"},
        {"log a\"b\"", "a quote inside a word"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptError> errors;
        // The header comment, the empty line and a valid command come first, which puts the bad
        // line at 4 and proves that lines without a command are counted too. The valid command
        // after it shows that one mistake does not cause further errors.
        std::string text = "# header\n\nframes 1\n" + std::string(c.line) + "\nframes 1\n";
        parseScript(text, "bad.scn", errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 4) << c.line;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << errors[0].message;
        // rfind with position 0 can match only at the very start, so this asks that the full text
        // begins with the file and line.
        EXPECT_EQ(errors[0].text().rfind("bad.scn:4: ", 0), 0u) << errors[0].text();
    }
}

// The player's devices as the window gives them: each event's line reads back as the same
// event, floats to the bit, and key names with spaces, quotes and backslashes survive.
TEST(ScenarioDeviceLines, EveryEventReadsBackAsItWasWritten) {
    using E = gw::DeviceEvent;
    // Events are compared whole, so each row must also give the values the parser leaves in the
    // fields its kind does not use: phase Down, finger 0, coordinates 0 and on true. A wheel keeps
    // its notches in y, while a pad axis and the accelerometer keep their value in x.
    auto ev = [](E::Kind k, E::Phase p, std::string name, std::int64_t finger, float x, float y,
                 bool on) {
        E e;
        e.kind = k;
        e.phase = p;
        e.name = std::move(name);
        e.finger = finger;
        e.x = x;
        e.y = y;
        e.on = on;
        return e;
    };
    // Floats are written with up to nine significant digits, which is enough to tell any two
    // floats apart. So 0.1f becomes 0.100000001, the nearest decimal of that length to the stored
    // value, while 90.5 and -3 stay short. Key names are in quotes even when they are plain, so a
    // # key cannot start a comment.
    struct Case {
        E event;
        const char* line;
    } cases[] = {
        {ev(E::Kind::Key, E::Phase::Down, "W", 0, 0, 0, true), "device key \"W\" down"},
        {ev(E::Kind::Key, E::Phase::Up, "Left Shift", 0, 0, 0, true),
         "device key \"Left Shift\" up"},
        {ev(E::Kind::Key, E::Phase::Down, "\\", 0, 0, 0, true), "device key \"\\\\\" down"},
        {ev(E::Kind::Key, E::Phase::Down, "\"", 0, 0, 0, true), "device key \"\\\"\" down"},
        {ev(E::Kind::Key, E::Phase::Down, "#", 0, 0, 0, true), "device key \"#\" down"},
        {ev(E::Kind::Mouse, E::Phase::Down, "", 0, 160, 90.5f, true), "device mouse down 160 90.5"},
        {ev(E::Kind::Mouse, E::Phase::Move, "", 0, 0.1f, -3, true),
         "device mouse move 0.100000001 -3"},
        {ev(E::Kind::Wheel, E::Phase::Down, "", 0, 0, 2, true), "device wheel 2"},
        {ev(E::Kind::Wheel, E::Phase::Down, "", 0, 0, -0.5f, true), "device wheel -0.5"},
        {ev(E::Kind::Finger, E::Phase::Up, "", 7, 1919.99988f, 1e-7f, true),
         "device finger 7 up 1919.99988 1.00000001e-07"},
        {ev(E::Kind::PadButton, E::Phase::Down, "LeftShoulder", 0, 0, 0, true),
         "device pad button LeftShoulder down"},
        {ev(E::Kind::PadAxis, E::Phase::Down, "RightTrigger", 0, 0.333333343f, 0, true),
         "device pad axis RightTrigger 0.333333343"},
        {ev(E::Kind::PadGone, E::Phase::Down, "", 0, 0, 0, true), "device pad gone"},
        {ev(E::Kind::Accelerometer, E::Phase::Down, "", 0, -0.25f, 0, true),
         "device accelerometer -0.25"},
        {ev(E::Kind::Accelerometer, E::Phase::Down, "", 0, 0, 0, false),
         "device accelerometer none"},
        {ev(E::Kind::Focus, E::Phase::Down, "", 0, 0, 0, false), "device focus lost"},
        {ev(E::Kind::Focus, E::Phase::Down, "", 0, 0, 0, true), "device focus gained"},
    };
    for (const auto& c : cases) {
        // Both directions are checked against the same literal: first the event to its line, then
        // the line back to the event. A matching mistake in the writer and the reader would pass a
        // bare round trip but fails here.
        EXPECT_EQ(deviceLine(c.event), c.line);
        Command cmd = one(c.line);
        ASSERT_TRUE(holds<DeviceArgs>(cmd)) << c.line;
        EXPECT_EQ(std::get<DeviceArgs>(cmd.args).event, c.event) << c.line;
    }
    // Any float comes back as the same float.
    for (float v : {0.1f, 1.0f / 3, 1234.5678f, -1e-30f, 3.4e38f, 16777217.0f}) {
        Command cmd = one(deviceLine(ev(E::Kind::Mouse, E::Phase::Move, "", 0, v, -v, true)));
        ASSERT_TRUE(holds<DeviceArgs>(cmd));
        EXPECT_EQ(std::get<DeviceArgs>(cmd.args).event.x, v);
        EXPECT_EQ(std::get<DeviceArgs>(cmd.args).event.y, -v);
    }
}

// Each device has its own usage text, so most of these messages name the form of the device at
// hand and not the long general one. The limits are on the parsed value: 1e39 does not fit a float
// and is "not a number", while -1e30 does fit and is turned down by the wheel's range of -100 to
// 100.
TEST(ScenarioDeviceLines, ABadDeviceLineIsAnErrorOfItsLine) {
    struct Case {
        const char* line;
        const char* message;  // part of the message
    } cases[] = {
        {"device", "expected \"device key NAME down|up, device mouse"},
        {"device trackball down", "unknown device \"trackball\""},
        {"device key W", "expected \"device key NAME down|up\", got 2 arguments"},
        {"device key W hold", "expected down or up, not \"hold\""},
        {"device key \"\" down", "the key's NAME is empty"},
        {"device mouse down 10", "expected \"device mouse down|move|up X Y\""},
        {"device mouse drag 10 20", "expected down, move or up, not \"drag\""},
        {"device mouse move 10 far", "Y must be a number, not \"far\""},
        {"device mouse move 1e39 0", "X must be a number"},
        {"device wheel", "expected \"device wheel NOTCHES\""},
        {"device wheel up", "NOTCHES must be a number, not \"up\""},
        {"device wheel 1 2", "expected \"device wheel NOTCHES\""},
        {"device wheel 101", "the wheel's NOTCHES must be from -100 to 100"},
        {"device wheel -1e30", "the wheel's NOTCHES must be from -100 to 100"},
        {"device finger -1 down 1 2", "N must be a whole number from 0 to 1000000"},
        {"device finger one down 1 2", "N must be a whole number"},
        {"device finger 1 down 1", "expected \"device finger N down|move|up X Y\""},
        {"device pad", "expected \"device pad button|axis|gone ...\", not \"device pad\""},
        {"device pad trigger A down", "not \"device pad trigger\""},
        {"device pad button Z down", "unknown pad button \"Z\" (A, B, X, Y, Start"},
        {"device pad button A pressed", "expected down or up"},
        {"device pad axis LeftZ 0.5", "unknown pad axis \"LeftZ\" (LeftX, LeftY"},
        {"device pad axis LeftX 1.5", "the pad axis VALUE must be from -1 to 1"},
        {"device pad axis LeftX", "expected \"device pad axis NAME VALUE\""},
        {"device pad gone now", "expected \"device pad gone\""},
        {"device accelerometer", "expected \"device accelerometer X|none\""},
        {"device accelerometer tilted", "X must be a number, not \"tilted\""},
        {"device focus away", "expected lost or gained, not \"away\""},
    };
    for (const auto& c : cases) {
        std::vector<ScriptError> errors;
        std::string text = "# header\n\nframes 1\n" + std::string(c.line) + "\nframes 1\n";
        parseScript(text, "rec.scn", errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 4) << c.line;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << errors[0].message;
        EXPECT_EQ(errors[0].text().rfind("rec.scn:4: ", 0), 0u) << errors[0].text();
        // The usage text of a bare device lists every form, yet it must stay on one line, so that
        // each error is one line of output.
        EXPECT_EQ(errors[0].text().find('\n'), std::string::npos) << errors[0].text();
    }
}

// Messages quote the script's own words: NULs and control bytes in them are shown as \xNN, so
// the message is whole and stays one line whatever the script holds.
TEST(ScenarioParser, ErrorsShowControlBytesAndNulsEscaped) {
    // line is a std::string and not a char pointer because the first row holds a NUL. That row
    // also passes its length, 4, since building the string from the literal alone would stop at
    // the NUL and give an empty line.
    struct Case {
        std::string line;
        std::string text;
    } cases[] = {
        {std::string("\0bad", 4), "s.scn:1: \\x00bad: unknown command \"\\x00bad\""},
        {"jump\x1b[2J", "s.scn:1: jump\\x1b[2J: unknown command \"jump\\x1b[2J\""},
        {"click Canvas\x02",
         "s.scn:1: click: bad selector \"Canvas\\x02\": expected path:, name:, "
         "tag:, comp:, ref: or player"},
        {"ads banner fail Oops\x7f",
         "s.scn:1: ads: unknown ad error code \"Oops\\x7f\" (NoFill, NetworkError, "
         "AdLoadFailed, ...)"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptError> errors;
        parseScript(c.line + "\n", "s.scn", errors);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        const std::string text = errors[0].text();
        // The length 5 is needed for the same reason: it makes the leading NUL part of the set.
        // The whole text is searched, so the command word in front of the message must be escaped
        // as well as the quoted one.
        EXPECT_EQ(text.find_first_of(std::string("\0\n\r\x1b\x7f", 5)), std::string::npos) << text;
        EXPECT_EQ(text, c.text);
    }
}

// A UTF-8 byte-order mark that some editors put at the start of a file is not a command.
TEST(ScenarioParser, AByteOrderMarkAtTheStartIsSkipped) {
    std::vector<ScriptError> errors;
    // The literal is split after the mark because a hex escape takes as many hex digits as follow.
    // Joined, \xBF would swallow the f of frames and no longer be one byte.
    Script s = parseScript(
        "\xEF\xBB\xBF"
        "frames 2\n",
        "bom.scn", errors);
    EXPECT_TRUE(errors.empty()) << errors.front().text();
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(std::get<FramesArgs>(s.commands[0].args).count, 2);
    // Anywhere else it is still an unknown word.
    parseScript(
        "frames 1\n\xEF\xBB\xBF"
        "frames 2\n",
        "bom.scn", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
}

TEST(ScenarioParser, ReportsEveryBadLine) {
    std::vector<ScriptError> errors;
    parseScript("frames x\nframes 1\nwat 2\n", "s.scn", errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(errors[1].line, 3);
}

// A component with one member for each kind of value the name check must judge: whole number,
// number, flag, vector, scene reference and list of references. The operations cover no argument,
// int, bool and an object. Their bodies are empty because validation looks at names and arguments
// and this test runs no command.
class Gate : public gw::Component {
    GW_COMPONENT(Gate)
public:
    int count = 0;
    float speed = 0;
    bool open = false;
    gw::Vec3 spot;
    gw::Ref<gw::GameObject> Panel;
    std::vector<gw::Ref<gw::GameObject>> Lamps;
    struct ClassWide {
        int totalGates = 0;
    };
    // A static member that refers to ClassWide::totalGates, so the value is not stored in each
    // Gate. Describe registers it like the ordinary fields, and a script names it the same way, as
    // Gate.totalGates.
    static constexpr gw::PerGame<&ClassWide::totalGates> totalGates{};
    void Open() {}
    void SetCount(int) {}
    void Lock(bool) {}
    void Aim(gw::GameObject*) {}
    // The strings given here are the names scripts use, and the expected messages below depend on
    // them. Knob, colour, Close and the class Door are left unregistered on purpose of the table:
    // registering one would turn its error row into a valid line.
    static void Describe(gw::ClassBuilder<Gate>& c) {
        c.op("Open", &Gate::Open);
        c.op("SetCount", &Gate::SetCount);
        c.op("Lock", &Gate::Lock);
        c.op("Aim", &Gate::Aim);
        c.field("count", &Gate::count);
        c.field("speed", &Gate::speed);
        c.field("open", &Gate::open);
        c.field("spot", &Gate::spot);
        c.field("Panel", &Gate::Panel);
        c.field("Lamps", &Gate::Lamps);
        c.field("totalGates", &Gate::totalGates);
    }
};

// ---- include

// Files by path, as the include reader sees them.
IncludeReader filesOf(std::map<std::string, std::string> files) {
    // The map is moved into the lambda, so the reader owns its files and stays valid after filesOf
    // returns. An unknown path gives nullopt, which the parser reports as "cannot read"; an empty
    // file would be an empty string instead.
    return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ScenarioInclude, IncludedLinesTakeTheirPlaceAndNameTheirFile) {
    // The paths here are full, while the include lines are relative to the file they stand in.
    // "more.scn" inside scn/common/start.scn is therefore looked up as scn/common/more.scn and not
    // as scn/more.scn.
    const IncludeReader read = filesOf({
        {"scn/common/start.scn", "frames 2\ninclude more.scn\nwait 1"},
        {"scn/common/more.scn", "\n# a comment\nscene Gameplay"},
    });
    std::vector<ScriptError> errors;
    Script s = parseScript("store-int levelno 3\ninclude common/start.scn\nframes 5", "scn/a.scn",
                           errors, read);
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    // This must stop the test on a mismatch, since the loop below uses the index of each command
    // in the five-entry expected array.
    ASSERT_EQ(s.commands.size(), 5u);
    const std::pair<const char*, const char*> expected[] = {
        {"", "1"},
        {"scn/common/start.scn", "scn/common/start.scn:1"},
        {"scn/common/more.scn", "scn/common/more.scn:3"},
        {"scn/common/start.scn", "scn/common/start.scn:3"},
        {"", "3"}};
    for (std::size_t i = 0; i < s.commands.size(); ++i) {
        EXPECT_EQ(s.commands[i].file, expected[i].first) << i;
        EXPECT_EQ(commandPlace(s.commands[i]), expected[i].second) << i;
    }
    EXPECT_TRUE(holds<SceneArgs>(s.commands[2]));
}

TEST(ScenarioInclude, BadIncludesAreErrorsOfTheirLine) {
    // The name given to parseScript, d/a.scn, does two jobs: its folder is the base for relative
    // includes, and the file itself counts as open, so "include a.scn" is a cycle at once. In the
    // loop rows the error belongs to the line that closes the circle, in loop2.scn, and not to the
    // top script.
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // the first error's text
    } cases[] = {
        {"missing file", "frames 1\ninclude nowhere.scn",
         "d/a.scn:2: include: cannot read d/nowhere.scn"},
        {"absolute path", "include /etc/passwd",
         "d/a.scn:1: include: the file name must be relative to this script's folder"},
        {"no name", "include", "d/a.scn:1: include: takes one file name"},
        {"two names", "include x.scn y.scn", "d/a.scn:1: include: takes one file name"},
        {"itself", "include a.scn", "d/a.scn:1: include: d/a.scn is already being included"},
        {"a cycle", "include loop1.scn",
         "d/loop2.scn:1: include: d/loop1.scn is already being included"},
        {"an error inside", "include bad.scn",
         "d/bad.scn:2: frames: expected \"frames N\", got 0 arguments"},
    };
    const IncludeReader read = filesOf({{"d/a.scn", "include a.scn"},
                                        {"d/loop1.scn", "include loop2.scn"},
                                        {"d/loop2.scn", "include loop1.scn"},
                                        {"d/bad.scn", "wait 1\nframes"}});
    for (const Case& c : cases) {
        std::vector<ScriptError> errors;
        parseScript(c.text, "d/a.scn", errors, read);
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0].text(), c.error) << c.what;
    }
    std::vector<ScriptError> errors;
    // Without a reader the include line is an error of its own kind, whatever file it names.
    parseScript("include x.scn", "t.scn", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(), "t.scn:1: include: not available here");
}

TEST(ScenarioInclude, NestingStopsAtEightDeep) {
    std::map<std::string, std::string> files;
    // Each file includes the next, from 0 to 11. The chain is longer than the limit, so the depth
    // check has to end it before the missing 12.scn could give a "cannot read" error.
    for (int i = 0; i < 12; ++i)
        files["n/" + std::to_string(i) + ".scn"] = "include " + std::to_string(i + 1) + ".scn";
    std::vector<ScriptError> errors;
    parseScript("include 0.scn", "n/top.scn", errors, filesOf(files));
    ASSERT_EQ(errors.size(), 1u);
    // The top script opens 0.scn at depth 1, so 7.scn is at depth 8 and still allowed. Its own
    // include would be the ninth level and is refused there. The files above add no errors of
    // their own as the parse unwinds.
    EXPECT_EQ(errors[0].text(), "n/7.scn:1: include: includes nest deeper than 8");
}

TEST(ScenarioValidation, NamesAreCheckedBeforeAnythingRuns) {
    gw::Engine engine;
    // Scene numbers start at 0 in the order of adding: Menu is 0 and Play is 1. That makes "scene
    // 1" valid and "scene 2" the first number out of range. The loaders are empty because no scene
    // is loaded in this test.
    engine.scenes().add("Menu", [](gw::Engine&) {});
    engine.scenes().add("Play", [](gw::Engine&) {});
    engine.registry().add<Gate>();
    // The checks rest on the registered types, as no Gate object exists. So Panel/Child and
    // Lamps#2 are valid here, and name:Target passes though there is no such object, while
    // comp:Nope fails because its class is unknown. Flags take true, false, yes or no but not 1.
    struct Case {
        const char* line;
        const char* message;  // empty: valid
    } cases[] = {
        {"scene 1", ""},
        {"scene Play", ""},
        {"scene 2", "no scene 2 (the game has 2)"},
        {"expect scene Options", "no scene named \"Options\""},
        {"click comp:Gate", ""},
        {"click comp:Door", "unknown selector \"comp:Door\": no class Door"},
        {"click ref:Gate.Panel/Child", ""},
        {"click ref:Gate.Lamps#2", ""},
        {"click ref:Gate.Lamps", "is a list, name an entry with #K"},
        {"click ref:Gate.Panel#1", "is not a list"},
        {"click ref:Gate.count", "is not a scene reference"},
        {"click ref:Gate.Knob", "unknown selector \"ref:Gate.Knob\": Gate has no field Knob"},
        {"expect field Gate.count 3", ""},
        {"expect field Gate.totalGates 3", ""},
        {"expect field Gate.count three", "Gate.count takes a whole number"},
        {"expect field Gate.speed 0.5", ""},
        {"expect field Gate.speed fast", "takes a number"},
        {"set-field Gate.open true", ""},
        {"set-field Gate.open 1", "takes true or false"},
        {"set-field Gate.spot 1 2 3", ""},
        {"set-field Gate.spot 1 2", "takes three numbers"},
        {"set-field Gate.Panel x", "is a scene reference"},
        {"expect field Gate.colour red", "unknown selector \"Gate.colour\""},
        {"expect field Door.count 1", "unknown selector \"Door.count\": no class Door"},
        {"call Gate.Open", ""},
        {"call Gate.Open 1", "takes no argument, got 1 argument"},
        {"call Gate.SetCount", "got 0 arguments"},
        {"call Gate.SetCount 2.5", "takes a whole number"},
        {"call Gate.Lock true", ""},
        {"call Gate.Lock no", ""},
        {"call Gate.Lock 1", "Gate.Lock takes true or false, not \"1\""},
        {"call Gate.Lock", "Gate.Lock takes bool, got 0 arguments"},
        {"call Gate.Aim name:Target", ""},
        {"call Gate.Aim comp:Nope", "no class Nope"},
        {"call Gate.Close", "unknown operation Gate.Close"},
        {"until active ref:Gate.Lamps yes", "is a list"},
    };
    for (const auto& c : cases) {
        // Every row must parse without errors, the invalid ones too: an unknown class or a wrong
        // argument count for an operation is found by validateScript, which needs the registry,
        // and not by the parser.
        Script s = parseOk(c.line);
        auto errors = validateScript(s, engine.registry(), engine.scenes());
        // An empty message has the terminating zero as its first character, which marks the row as
        // valid.
        if (*c.message == 0) {
            EXPECT_TRUE(errors.empty()) << c.line << " -> " << errors.at(0).message;
        } else {
            // Exactly one error is expected, so a bad name must not also bring a second complaint
            // about its value. In "expect field Door.count 1" the unknown class is reported and
            // the 1 is left alone.
            ASSERT_EQ(errors.size(), 1u) << c.line;
            EXPECT_EQ(errors[0].line, 1);
            EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
                << c.line << " -> " << errors[0].message;
        }
    }
}

}  // namespace
