// Waits: delayed calls, repeating calls and timed sequences, and running those that are due.
#include <algorithm>

#include "platform/engine.h"
#include "platform/internal/engine_waits.h"
#include "platform/objects.h"

namespace gw {

// Keeps delayed calls and coroutine sequences in two lists and runs those that are due, calls
// before sequences, each time runWaits is called. Cancelling and stopping only mark entries;
// runWaits erases them after each walk, so indices stay valid while running code adds or cancels
// entries. A negative rate means the call runs once.
void Engine::scheduleCall(Component& owner, std::string operation, std::function<void()> call,
                          double delay, double rate) {
    // A NaN, infinite or negative delay becomes 0, which still waits for a later frame because
    // runWaits skips calls made in the current one.
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    calls_.push_back({Ref<Component>(&owner), &owner, std::move(operation), std::move(call),
                      time_.time + delay, rate, time_.frameCount});
}

void Engine::cancelCalls(Component& owner, std::string_view operation, bool all) {
    for (auto& d : calls_)
        if (d.ownerPtr == &owner && (all || d.operation == operation)) d.cancelled = true;
}

bool Engine::hasCall(const Component& owner, std::string_view operation) const {
    for (auto& d : calls_)
        if (!d.cancelled && d.ownerPtr == &owner && d.owner && d.operation == operation)
            return true;
    return false;
}

// Takes over the coroutine and runs it at once up to its first wait; only one that is still
// unfinished is listed for runWaits to resume.
void Engine::startSequence(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy_ || owner.destroyPending_) {
        h.destroy();  // an inactive object cannot run sequences
        return;
    }
    h.promise().clock = &time_;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    sequences_.push_back({Ref<Component>(&owner), &owner, h});
}

void Engine::stopSequences(Component& owner) {
    for (auto& s : sequences_)
        if (s.ownerPtr == &owner) s.stopped = true;
}

void Engine::runWaits() {
    // Delayed and repeating calls that are due, as the list stood when the walk began.
    std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || !calls_[i].owner) continue;
        if (calls_[i].createdFrame >= time_.frameCount) continue;
        if (time_.time + 1e-9 < calls_[i].due) continue;
        auto call = calls_[i].call;  // the call may add to calls_
        // Marked before it runs, so a one-shot call that asks hasCall about itself gets false
        // unless it has been scheduled again.
        if (calls_[i].rate < 0) {
            calls_[i].cancelled = true;
        } else {
            // Counts from the previous due time, not from now, so late frames cause no drift: due
            // 1.0 at rate 0.5, run at 1.2, is next due at 1.5. A call runs at most once per pass.
            calls_[i].due += calls_[i].rate;
        }
        call();
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [](const DelayedCall& d) { return d.cancelled || !d.owner; }),
                 calls_.end());

    std::size_t m = sequences_.size();
    for (std::size_t i = 0; i < m; ++i) {
        RunningSequence& s = sequences_[i];
        if (s.stopped || !s.owner) continue;
        const WaitState& w = s.handle.promise().wait;
        // A wait begun in this frame is not over before a later one, even with a zero duration.
        if (w.begunFrame >= time_.frameCount) continue;
        bool due = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::GameTime:
                due = time_.time + 1e-9 >= w.due;
                break;
            case WaitKind::RealTime:
                due = time_.unscaledTime + 1e-9 >= w.due;
                break;
        }
        if (!due) continue;
        Sequence::Handle h = s.handle;
        h.resume();  // may start new sequences: sequences_ may grow, so re-index afterwards
        if (h.done()) sequences_[i].stopped = true;
    }
    // Frames are destroyed only after the walk, because a sequence may stop its own owner's
    // sequences while it is running, and a running coroutine must not be destroyed.
    for (auto& s : sequences_)
        if (s.stopped && s.handle) {
            s.handle.destroy();
            s.handle = {};
        }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const RunningSequence& s) { return !s.handle; }),
                     sequences_.end());
}

}  // namespace gw
