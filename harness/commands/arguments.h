// What each command of the scenario language carries once its line is read: one struct per
// command (commands that differ only in their word, such as `show` and `hide`, share one and
// tell their word apart in it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "harness/commands/check_arguments.h"
#include "harness/commands/language.h"
#include "platform/device_event.h"

namespace gw::scenario {

// ---- time

struct FramesArgs {
    long long count = 0;
};
struct WaitArgs {
    double seconds = 0;  // unscaled time
};
struct WaitGameArgs {
    double seconds = 0;  // the game clock
};
struct FpsArgs {
    int perSecond = 60;
};
struct FrameTimeArgs {
    double seconds = 0;
};

// ---- store

struct StoreIntArgs {
    std::string key;
    std::int32_t value = 0;
};
struct StoreStringArgs {
    std::string key;
    std::string value;
};

// ---- scenes

struct SceneArgs {
    SceneRef scene;
};

// ---- device and services

struct PlatformArgs {
    std::string name;  // android, ios or desktop
};
struct OnlineArgs {
    bool reachable = true;
};
struct ScreenArgs {
    int width = 0;
    int height = 0;
};
struct AdsArgs {
    std::string format;
    std::string fill;                      // fill, empty or fail
    std::optional<std::string> errorCode;  // with fail
};
struct AdCloseArgs {};
struct AdClickArgs {
    std::string format;
};
struct RemoteArgs {
    std::string key;
    std::string value;
};
struct RemoteReadyArgs {
    bool ready = true;
};

// ---- input

struct AxisArgs {
    std::string name;
    float value = 0;
};
struct KeyArgs {
    enum class Action { Down, Up, Tap };
    std::string name;
    Action action = Action::Tap;
};
struct TouchesArgs {
    int count = 0;
};
struct TiltArgs {
    float x = 0;
};
struct PointerArgs {
    bool down = true;
    std::optional<Position> at;  // screen pixels; none: where the pointer is
};

// ---- the player's devices

struct DeviceArgs {
    DeviceEvent event;
};

// ---- widgets and operations

struct WidgetArgs {
    enum class Action { Click, Press, Release, Drag };
    Action action = Action::Click;
    Selector widget;
    std::optional<Position> at;  // none: the widget's centre
};
struct CallArgs {
    std::string operation;  // Class.Operation
    std::vector<Word> args;
};

// ---- world

struct TeleportArgs {
    Selector object;
    Selector to;
};
struct TriggerArgs {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    Selector object;
    Selector zone;
};
struct TouchArgs {
    Selector object;
    Selector other;
};

// ---- objects and events

struct ShowArgs {
    bool show = true;  // false: hide
    Selector object;
};
struct EnableArgs {
    bool enable = true;  // false: disable
    Selector object;
    std::string className;
};
struct RaiseArgs {
    std::string event;
    std::vector<Word> payload;
};

// ---- the window

struct ScreenshotArgs {
    std::string file;
    bool widgets = true;  // false: the world alone
};

// ---- checks

struct MarkArgs {};
struct ExpectArgs {
    Check check;
};
struct UntilArgs {
    Check check;
    double seconds = 120;  // unscaled time
};
struct SetFieldArgs {
    std::string field;  // Class.field
    std::vector<Word> value;
};

using CommandArgs =
    std::variant<FramesArgs, WaitArgs, WaitGameArgs, FpsArgs, FrameTimeArgs, StoreIntArgs,
                 StoreStringArgs, SceneArgs, PlatformArgs, OnlineArgs, ScreenArgs, AdsArgs,
                 AdCloseArgs, AdClickArgs, RemoteArgs, RemoteReadyArgs, AxisArgs, KeyArgs,
                 TouchesArgs, TiltArgs, PointerArgs, DeviceArgs, WidgetArgs, CallArgs, TeleportArgs,
                 TriggerArgs, TouchArgs, ShowArgs, EnableArgs, RaiseArgs, ScreenshotArgs, MarkArgs,
                 ExpectArgs, UntilArgs, SetFieldArgs>;

}  // namespace gw::scenario
