// The browser build's store: the desktop's SQLite file store, in the page's file system, whose
// every write is followed by a save of that file system to the browser's storage.
#pragma once

#include <memory>

#include "platform/store.h"

namespace gw::web {

// Wraps `inner` so that each write also asks the page to persist its files (a save already under
// way is followed by one more, so the last write is never left out).
std::unique_ptr<Store> makePersistedStore(std::unique_ptr<Store> inner);

// Mounts the browser's storage over the player's home folder and loads what it holds, then calls
// the exported C function named `readyFunction` (from a later browser task).
void mountPersistentHome(const char* readyFunction);

}  // namespace gw::web
