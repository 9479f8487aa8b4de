// Wiring faults: a reference a component needs from the scene that built it (a child, a widget,
// a material, a manager) is missing. That is a fault in how the scene was put together, not a
// state of play, so it is never skipped silently: the tests fail on it, sanitizer builds stop
// on it, and a release build writes one line per place to stderr and goes on without the work
// that needed the reference.
//
//   if (!GW_WIRED(chainMaterial)) return;
#pragma once

namespace gw {

struct WiringFault {
    const char* what;  // the reference, as written at the check
    const char* file;
    unsigned line;
};

// Called once per place of the program the first time a reference there is missing. The
// default writes the fault to stderr, and in sanitizer builds aborts after it.
using WiringFaultHandler = void (*)(const WiringFault& fault);
// Installs `handler` (null: the default) and returns the one it replaces.
WiringFaultHandler setWiringFaultHandler(WiringFaultHandler handler);

// True when `present`; otherwise reports the fault (once for its place, `file` and `line`) and
// returns false. (The place comes from the macro: the browser build's library has no
// std::source_location.)
bool wired(bool present, const char* what, const char* file, unsigned line);

}  // namespace gw

#define GW_WIRED(reference) \
    ::gw::wired(static_cast<bool>(reference), #reference, __FILE__, __LINE__)
