/*
 * A toast goes to the trace first and then to the registered display, if there is one. The display
 * holds one message and a deadline on the unscaled clock. Its per-frame update lowers a flag once
 * that passes, after which current() gives null.
 */
#include "platform/toast.h"

#include <utility>

namespace gw {

void Toast::Show(Engine& engine, const std::string& text, float seconds, Color color,
                 ToastPosition position) {
    // Quoted as the transcript quotes every string, so a quote in the text stays readable.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    engine.trace().record("toast", quoted + "\"");
    if (auto* d = engine.service<ToastDisplay>()) d->show({text, seconds, color, position});
}

const ToastMessage* Toast::current(const Engine& engine) {
    auto* d = engine.service<ToastDisplay>();
    return d ? d->current() : nullptr;
}

ToastDisplay::ToastDisplay(Engine& engine) : engine_(engine) {
    engine_.addModule(this);
    engine_.setService<ToastDisplay>(this);
}

ToastDisplay::~ToastDisplay() {
    engine_.removeModule(this);
    // Clears the slot only if it still points here, so a display registered later keeps its place.
    if (engine_.service<ToastDisplay>() == this) engine_.setService<ToastDisplay>(nullptr);
}

void ToastDisplay::show(ToastMessage m) {
    message_ = std::move(m);
    until_ = engine_.time().unscaledTime + message_.seconds;
    showing_ = true;
}

void ToastDisplay::frameUpdate() {
    if (showing_ && engine_.time().unscaledTime >= until_) showing_ = false;
}

}  // namespace gw
