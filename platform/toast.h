// Short messages over everything, recorded in the trace and kept on screen by a display module.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace gw {

enum class ToastPosition {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

struct ToastMessage {
    std::string text;
    float seconds = 2;
    Color color{0, 0, 0, 1};
    ToastPosition position = ToastPosition::BottomCenter;
};

// Short messages over everything. Showing one replaces the one on screen; it stays for its
// seconds of real time (also while the game is paused). Every toast is recorded in the trace
// as `toast "TEXT"`, whether or not a display is installed.
class Toast {
public:
    static void Show(Engine& engine, const std::string& text, float seconds = 2,
                     Color color = Color{0, 0, 0, 1},
                     ToastPosition position = ToastPosition::BottomCenter);
    // The toast on screen, or null.
    static const ToastMessage* current(const Engine& engine);
};

// Keeps the toast on screen for the window (and for tests). Construct it next to the engine,
// like the physics world; it registers itself as the engine's ToastDisplay service.
class ToastDisplay : public EngineModule {
public:
    explicit ToastDisplay(Engine& engine);
    ~ToastDisplay() override;
    ToastDisplay(const ToastDisplay&) = delete;
    ToastDisplay& operator=(const ToastDisplay&) = delete;

    void show(ToastMessage message);
    const ToastMessage* current() const { return showing_ ? &message_ : nullptr; }
    void frameUpdate() override;

private:
    Engine& engine_;
    ToastMessage message_;
    double until_ = 0;
    bool showing_ = false;
};

}  // namespace gw
