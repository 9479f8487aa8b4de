// The engine's queued work: delayed and repeating calls, and running timed sequences. Only the
// engine's own sources include this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/objects.h"

namespace gw {

struct Engine::DelayedCall {
    Ref<Component> owner;
    const Component* ownerPtr;
    std::string operation;
    std::function<void()> call;
    double due;
    double rate;  // < 0: once
    std::uint64_t createdFrame;
    bool cancelled = false;
};

struct Engine::RunningSequence {
    Ref<Component> owner;
    const Component* ownerPtr;
    Sequence::Handle handle;
    bool stopped = false;
};

}  // namespace gw
