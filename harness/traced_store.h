// A store wrapper for scripted runs: every write also goes to the trace, so transcripts show
// what the game saved.
#pragma once

#include <memory>

#include "platform/store.h"
#include "platform/trace.h"

namespace gw {

// Wraps a store so that every write is also reported to the trace as `store KEY=VALUE`: integers
// bare, strings in double quotes with `"`, `\` and control characters backslash-escaped. A write
// the store refused is reported as `store-failed KEY=VALUE` instead.
// `trace` must outlive the store.
std::unique_ptr<Store> makeTracedStore(std::unique_ptr<Store> inner, const Trace& trace);

}  // namespace gw
