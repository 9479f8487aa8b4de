/*
 * Turns a missing reference into one report per place and tells the caller whether to go on.
 * wired() returns at once when the reference is present. Otherwise firstAt() looks the place up in
 * a mutex-guarded set, and only a new place reaches the handler, which is kept in an atomic so it
 * can be swapped while other threads check.
 */
#include "platform/wiring.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace gw {
namespace {

void reportToStderr(const WiringFault& fault) {
    std::fprintf(stderr, "%s:%u: wiring fault: %s is missing\n", fault.file, fault.line,
                 fault.what);
#ifdef GW_WIRING_FAULTS_ABORT
    std::abort();
#endif
}

std::atomic<WiringFaultHandler> handler{reportToStderr};

// Whether the place has reported already; the operator's runs check from several threads.
bool firstAt(const char* file, unsigned line) {
    static std::mutex mutex;
    static std::set<std::pair<const char*, unsigned>> reported;
    std::lock_guard lock(mutex);
    return reported.insert({file, line}).second;
}

}  // namespace

WiringFaultHandler setWiringFaultHandler(WiringFaultHandler next) {
    return handler.exchange(next ? next : reportToStderr);
}

bool wired(bool present, const char* what, const char* file, unsigned line) {
    if (present) return true;
    // firstAt() has released its lock by the time the handler runs, so a handler may itself reach
    // another wired() check.
    if (firstAt(file, line)) handler.load()({what, file, line});
    return false;
}

}  // namespace gw
