// The persistent key-value store: signed 32-bit integers and strings under text keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gw {

class DebugLog;

// A key holds one type. Reading an absent key, or a key held with the other type, gives 0 or "".
class Store {
public:
    virtual ~Store() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;
    // Writing a key with one type replaces any value it held with the other. Returns false when
    // the write failed (a locked or full disk): the store then still holds what it held before.
    virtual bool setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
};

// Kept in memory only: tests and scripted runs.
std::unique_ptr<Store> makeMemoryStore();

// An SQLite file; each write is committed before the call returns. A file that is not a store is
// moved aside to a new name (never deleted), one line on `log` says so and where it went, and a
// fresh store is started at `path`. A store that can be read but not written (a read-only file
// or folder, a full disk, a lock held by another run) is never moved: its values are read, one
// line says that the progress of this run cannot be saved, and the store returned keeps them and
// this run's writes in memory. When nothing can be read at all (the folder cannot be made, the
// file is locked against readers too), one line says so and play starts from an empty store in
// memory. Later read and write failures each log one line; a failed read gives the absent value,
// a failed write returns false. `log` must outlive the store.
// How long a read or write waits for another process's lock on the file before it fails.
constexpr int kStoreBusyTimeoutMs = 2000;
std::unique_ptr<Store> openFileStore(const std::string& path, const DebugLog& log,
                                     int busyTimeoutMs = kStoreBusyTimeoutMs);

// $XDG_DATA_HOME/groundworks/store.db, or ~/.local/share/groundworks/store.db when that is
// unset, empty or not an absolute path.
std::string defaultStorePath();

}  // namespace gw
