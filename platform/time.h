// Clocks, the global time scale, and timed sequences (C++20 coroutines owned by a component).
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include "platform/coroutine.h"

namespace gw {

// The frame's clocks. The game clock and deltaTime run at the time scale; the unscaled ones
// do not.
struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;

    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;          // game clock
    double unscaledTime = 0;  // real clock
    double fixedTime = 0;     // game time of the physics steps run so far
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

enum class WaitKind { None, GameTime, RealTime, NextFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double due = 0;
    std::uint64_t begunFrame = 0;
};

class Sequence;

namespace detail {
struct SequencePromise {
    WaitState wait;
    // Filled in by the engine before each resume, so awaiters know "now".
    const Time* clock = nullptr;

    Sequence get_return_object();
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
};
}  // namespace detail

// The return type of a component's timed sequence: `Sequence Run() { co_await WaitSeconds{1}; }`
class Sequence {
public:
    using promise_type = detail::SequencePromise;
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

inline Sequence detail::SequencePromise::get_return_object() {
    return Sequence(Sequence::Handle::from_promise(*this));
}

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait.kind = kind;
        p.wait.begunFrame = p.clock ? p.clock->frameCount : 0;
        double now = 0;
        if (p.clock) now = kind == WaitKind::RealTime ? p.clock->unscaledTime : p.clock->time;
        p.wait.due = now + seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits on the game clock: stops while the time scale is 0.
inline detail::WaitAwaiter WaitSeconds(double s) {
    return {WaitKind::GameTime, s};
}
// Waits on the unscaled clock: runs on while the game is paused.
inline detail::WaitAwaiter WaitRealSeconds(double s) {
    return {WaitKind::RealTime, s};
}
// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0};
}

}  // namespace gw
