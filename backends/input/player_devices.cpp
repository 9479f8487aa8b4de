// A finger's pointer lies far above the virtual fingers' numbers, so the two never meet.
#include "backends/input/player_devices.h"

namespace gw {

// Routes each device event to the widget pointers or the device controls. One switch on the
// event's kind does this; pad inputs are first looked up by name, and mouse and finger events
// share one path under different pointer numbers. Presses and values take effect on the controls'
// state here, while held inputs are carried to the widgets by the update before each frame.
std::optional<PadButton> padButtonNamed(std::string_view name) {
    for (std::size_t i = 0; i < kPadButtons.size(); ++i)
        if (kPadButtons[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<PadAxis> padAxisNamed(std::string_view name) {
    for (std::size_t i = 0; i < kPadAxes.size(); ++i)
        if (kPadAxes[i] == name) return static_cast<PadAxis>(i);
    return std::nullopt;
}

// The lookups cast a table index straight to the enum, so both tables must keep the enum's order;
// these checks compare only the counts.
static_assert(kPadButtons.size() == static_cast<std::size_t>(PadButton::Count));
static_assert(kPadAxes.size() == static_cast<std::size_t>(PadAxis::Count));

// The controls hold a reference to the pointers, so pointers_ must stay declared before controls_.
PlayerDevices::PlayerDevices(Engine& engine, const ControlSettings& settings)
    : engine_(engine), pointers_(engine), controls_(engine, pointers_, settings) {}

namespace {
ControlSettings controlsOf(Engine& engine) {
    const Settings* s = engine.service<Settings>();
    return s ? s->controls : Settings::defaults().controls;
}
}  // namespace

PlayerDevices::PlayerDevices(Engine& engine) : PlayerDevices(engine, controlsOf(engine)) {}

// Finger 3 becomes 1099511627779, while virtual fingers count up from 1000. The cast comes first
// because a 32-bit int cannot be shifted by 40.
WidgetPointers::PointerId PlayerDevices::fingerPointer(std::int64_t finger) {
    return (WidgetPointers::PointerId(1) << 40) + finger;
}

void PlayerDevices::apply(const DeviceEvent& e) {
    using K = DeviceEvent::Kind;
    using P = DeviceEvent::Phase;
    const Vec2 at{e.x, e.y};
    switch (e.kind) {
        case K::Key:
            if (e.phase == P::Down)
                controls_.keyDown(e.name);
            else
                controls_.keyUp(e.name);
            break;
        case K::Mouse:
        case K::Finger: {
            const auto id = e.kind == K::Mouse ? WidgetPointers::kMouse : fingerPointer(e.finger);
            const auto kind =
                e.kind == K::Mouse ? WidgetPointers::Kind::Mouse : WidgetPointers::Kind::Finger;
            controls_.focus().setLastInput(e.kind == K::Mouse ? InputKind::Mouse
                                                              : InputKind::Touch);
            if (e.phase == P::Down) {
                // The widget is looked up before the press is delivered, so nothing the press
                // changes can alter which one the focus hears of.
                controls_.focus().pointerPressed(widgetAt(engine_, at));
                pointers_.down(id, at, kind);
            } else if (e.phase == P::Move) {
                pointers_.move(id, at);
            } else {
                pointers_.up(id, at);
            }
            break;
        }
        case K::Wheel:
            controls_.focus().setLastInput(InputKind::Mouse);
            controls_.mouseWheel(e.y);
            break;
        case K::PadButton:
            // An unknown name is dropped silently.
            if (auto b = padButtonNamed(e.name)) controls_.padButton(*b, e.phase == P::Down);
            break;
        case K::PadAxis:
            // The value travels in x for vertical axes and triggers too.
            if (auto a = padAxisNamed(e.name)) controls_.padAxis(*a, e.x);
            break;
        case K::PadGone:
            controls_.padGone();
            break;
        case K::Accelerometer:
            controls_.setAccelerometer(e.on ? std::optional<float>(e.x) : std::nullopt);
            break;
        case K::Focus:
            // Everything held lets go once, when the focus goes.
            if (!e.on && focused_) controls_.focusLost();
            // focused_ starts true, so a first gain of focus releases nothing.
            focused_ = e.on;
            break;
    }
}

}  // namespace gw
