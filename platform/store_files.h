// File-system helpers behind the file store: where the store lives and how a bad file is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gw::store_files {

// The store path for the given environment values. A relative or empty XDG_DATA_HOME is
// ignored, as the XDG base-directory rules require, and so is a relative or empty HOME (see
// homeDirectoryFrom), so the store and the settings are found under the same home folder.
std::string storePathFrom(std::string_view xdgDataHome, std::string_view home);

// The current local time as YYYYMMDD-HHMMSS, for the name of a moved-aside file.
std::string asideStamp();

// Renames `path` (file or directory) to `path.broken-STAMP`, or `path.broken-STAMP-N` with the
// first free N, never replacing anything that exists. SQLite's side files (-journal, -wal, -shm)
// go along under the same new name, so a stale journal is never replayed into the fresh store.
// Returns the new name, or nothing with `error` set.
std::optional<std::string> moveAside(const std::string& path, std::string_view stamp,
                                     std::string& error);

}  // namespace gw::store_files
