// The store in an SQLite file: every write is its own committed transaction, and a file that is
// not a store is kept beside under a new name while play starts from a fresh one.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/debug_log.h"
#include "platform/escape.h"
#include "platform/store.h"
#include "platform/store_files.h"

namespace gw {
namespace {

// Marks the file as ours in the SQLite header ("GWKS"), so another program's database at the
// same path is recognised before anything is written to it.
constexpr int kApplicationId = 0x47574B53;
constexpr int kFormatVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS store_values (
    key   TEXT PRIMARY KEY NOT NULL,
    kind  TEXT NOT NULL CHECK (kind IN ('int', 'string')),
    value NOT NULL,
    CHECK ((kind = 'int' AND typeof(value) = 'integer'
                AND value BETWEEN -2147483648 AND 2147483647)
        OR (kind = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID;
)sql";

constexpr const char* kSelect = "SELECT kind, value FROM store_values WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO store_values (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// How long a write waits for another process holding the file before it reports failure.

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

struct Connection {
    sqlite3* handle;
    explicit Connection(sqlite3* db) : handle(db) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close(handle); }
};

// Resets a kept statement however the call leaves, so the read lock is not held between calls.
struct ResetOnExit {
    sqlite3_stmt* handle;
    ~ResetOnExit() {
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
    }
};

// An empty string_view may carry a null pointer, which SQLite would bind as NULL, not as "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

std::string quotedKey(std::string_view key) {
    return quoteValue(key);
}

// Keys, paths and SQLite's integrity messages may hold line breaks or other control bytes; the
// log takes exactly one line, shown as it is.
std::string oneLine(const std::string& text) {
    return escapeControlBytes(text);
}

class SqliteStore final : public Store {
public:
    SqliteStore(sqlite3* db, std::string path, const DebugLog& log)
        : connection_(db), db_(db), path_(std::move(path)), log_(log) {
        sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_.handle, nullptr);
        sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_.handle, nullptr);
    }

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool ready() const { return select_.handle && upsert_.handle; }
    std::string error() const { return sqlite3_errmsg(db_); }

    bool hasKey(std::string_view key) const override {
        ResetOnExit reset{select_.handle};
        int rc = lookup(key);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) readFailed(key);
        return false;
    }

    std::int32_t getInt(std::string_view key) const override {
        ResetOnExit reset{select_.handle};
        int rc = lookup(key);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) readFailed(key);
            return 0;
        }
        if (kindOfRow() != "int") return 0;
        sqlite3_int64 value = sqlite3_column_int64(select_.handle, 1);
        if (sqlite3_column_type(select_.handle, 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            log_.log(oneLine("Store: the value of " + quotedKey(key) + " in " + path_ +
                             " is not a 32-bit integer; reading it as 0"));
            return 0;
        }
        return static_cast<std::int32_t>(value);
    }

    std::string getString(std::string_view key) const override {
        ResetOnExit reset{select_.handle};
        int rc = lookup(key);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) readFailed(key);
            return {};
        }
        if (kindOfRow() != "string") return {};
        if (sqlite3_column_type(select_.handle, 1) != SQLITE_TEXT) {
            log_.log(oneLine("Store: the value of " + quotedKey(key) + " in " + path_ +
                             " is not a string; reading it as empty"));
            return {};
        }
        const auto* text = sqlite3_column_text(select_.handle, 1);
        int size = sqlite3_column_bytes(select_.handle, 1);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    }

    bool setInt(std::string_view key, std::int32_t value) override {
        ResetOnExit reset{upsert_.handle};
        if (bindText(upsert_.handle, 1, key) != SQLITE_OK ||
            bindText(upsert_.handle, 2, "int") != SQLITE_OK ||
            sqlite3_bind_int64(upsert_.handle, 3, value) != SQLITE_OK ||
            sqlite3_step(upsert_.handle) != SQLITE_DONE) {
            writeFailed(key);
            return false;
        }
        return true;
    }

    bool setString(std::string_view key, std::string_view value) override {
        ResetOnExit reset{upsert_.handle};
        if (bindText(upsert_.handle, 1, key) != SQLITE_OK ||
            bindText(upsert_.handle, 2, "string") != SQLITE_OK ||
            bindText(upsert_.handle, 3, value) != SQLITE_OK ||
            sqlite3_step(upsert_.handle) != SQLITE_DONE) {
            writeFailed(key);
            return false;
        }
        return true;
    }

private:
    int lookup(std::string_view key) const {
        if (bindText(select_.handle, 1, key) != SQLITE_OK) return SQLITE_ERROR;
        return sqlite3_step(select_.handle);
    }

    std::string_view kindOfRow() const {
        const auto* kind = sqlite3_column_text(select_.handle, 0);
        if (!kind) return {};
        return {reinterpret_cast<const char*>(kind),
                static_cast<std::size_t>(sqlite3_column_bytes(select_.handle, 0))};
    }

    void readFailed(std::string_view key) const {
        log_.log(oneLine("Store: cannot read " + quotedKey(key) + " from " + path_ + " (" +
                         sqlite3_errmsg(db_) + "); using the empty value"));
    }

    void writeFailed(std::string_view key) const {
        log_.log(oneLine("Store: cannot save " + quotedKey(key) + " to " + path_ + " (" +
                         sqlite3_errmsg(db_) + ")"));
    }

    // Declared first so that it closes after the statements are finalised.
    Connection connection_;
    sqlite3* db_;
    std::string path_;
    const DebugLog& log_;
    // Kept prepared for the life of the store; stepping changes their state, not the store's.
    mutable Statement select_;
    mutable Statement upsert_;
};

// What opening a path came to. MoveAside: the path holds something that is not a store.
// Unwritable: the file may well be a good store (read-only, a full disk, a lock, a disk error)
// but cannot be written now; it is left alone, read if it can be, and this run plays without
// saving. KeepInMemory: nothing is there to read, and nothing can be created.
enum class Verdict { Ready, MoveAside, Unwritable, KeepInMemory };

struct Attempt {
    Verdict verdict = Verdict::KeepInMemory;
    std::string reason;
    sqlite3* db = nullptr;
};

Attempt failure(Verdict verdict, std::string reason, sqlite3* db) {
    sqlite3_close(db);
    return {verdict, std::move(reason), nullptr};
}

// Only answers that prove the bytes are not a store send a file aside; anything that could pass
// (a lock held by another run, a read-only file, a full disk) must never cost the player their
// saved progress.
Attempt sqliteFailure(sqlite3* db, int rc, bool existed) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return failure(Verdict::MoveAside, "it is not an SQLite database", db);
        case SQLITE_CORRUPT:
            return failure(Verdict::MoveAside, "it is damaged: " + reason, db);
        default:
            return failure(existed ? Verdict::Unwritable : Verdict::KeepInMemory, reason, db);
    }
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a one-value query; the value is written to `text` (and `number` when it is a number).
int queryOne(sqlite3* db, const char* sql, std::int64_t& number, std::string* text = nullptr) {
    Statement stmt;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt.handle, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.handle);
    if (rc == SQLITE_ROW) {
        number = sqlite3_column_int64(stmt.handle, 0);
        if (text) {
            const auto* value = sqlite3_column_text(stmt.handle, 0);
            *text = value ? reinterpret_cast<const char*>(value) : "";
        }
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool hasExpectedColumns(sqlite3* db) {
    Statement stmt;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('store_values') ORDER BY cid",
                           -1, &stmt.handle, nullptr) != SQLITE_OK) {
        return false;
    }
    const char* expected[] = {"key", "kind", "value"};
    std::size_t count = 0;
    while (sqlite3_step(stmt.handle) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.handle, 0));
        if (count >= std::size(expected) || !name || std::string_view(name) != expected[count]) {
            return false;
        }
        ++count;
    }
    return count == std::size(expected);
}

// Structural damage sends the file aside. A row that merely breaks the table's checks (edited
// from outside) does not: the reads reject that one value, and every other value stays in play.
// The full check, not the quick one: only it sees keys out of order, which would make lookups
// miss a key that is there and writes add it a second time. A store holds a few dozen values,
// so the full check costs next to nothing.
int findDamage(sqlite3* db, std::string& damage) {
    Statement stmt;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(100)", -1, &stmt.handle, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.handle)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.handle, 0);
        std::string_view message = text ? reinterpret_cast<const char*>(text) : "";
        if (message == "ok" || message.starts_with("CHECK constraint failed") ||
            message.starts_with("NULL value in")) {
            continue;
        }
        damage = std::string(message);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Another run may be creating the same new file at this very moment: the immediate transaction
// waits for it (within the busy timeout), and the schema is written only into a file that is
// still empty, so the second run finds the first one's table instead of failing on it. The
// caller checks the contents again afterwards.
int createSchema(sqlite3* db, std::string& error) {
    int rc = execute(db, "BEGIN IMMEDIATE");
    // Not the page count: the transaction itself gives an empty file its first page.
    std::int64_t objects = 0;
    std::int64_t applicationId = 0;
    if (rc == SQLITE_OK) rc = queryOne(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) rc = queryOne(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK && objects == 0 && applicationId == 0) {
        const std::string sql = std::string(kSchema) +
                                "PRAGMA application_id = " + std::to_string(kApplicationId) + ";" +
                                "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";";
        rc = execute(db, sql.c_str());
    }
    if (rc == SQLITE_OK) rc = execute(db, "COMMIT");
    if (rc != SQLITE_OK) {
        // Taken before the rollback, which would leave "not an error" in its place.
        error = sqlite3_errmsg(db);
        execute(db, "ROLLBACK");
    }
    return rc;
}

// Looks at the header before SQLite touches the file: SQLite would otherwise treat a journal
// beside a foreign file as its own and roll it back into that file, or delete it.
std::optional<std::string> notSqliteReason(const std::string& path, off_t size) {
    if (size == 0) return std::nullopt;
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    char header[sizeof kMagic] = {};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "it cannot be opened: " + std::string(std::strerror(errno));
    ssize_t got = ::read(fd, header, sizeof header);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kMagic, sizeof header)) {
        return "it is not an SQLite database";
    }
    return std::nullopt;
}

// Checks that an open database is one of our stores, in our format and undamaged. Nothing when
// it is (or when it is empty: pages == 0); otherwise what is wrong.
std::optional<Attempt> checkContents(sqlite3* db, bool existed, std::int64_t& pages) {
    int rc = queryOne(db, "PRAGMA page_count", pages);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc, existed);
    if (pages == 0) return std::nullopt;
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    if ((rc = queryOne(db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = queryOne(db, "PRAGMA user_version", version)) != SQLITE_OK) {
        return sqliteFailure(db, rc, existed);
    }
    if (applicationId != kApplicationId) {
        return failure(Verdict::MoveAside, "it is an SQLite database of another program", db);
    }
    if (version != kFormatVersion) {
        return failure(Verdict::MoveAside,
                       "it has store format " + std::to_string(version) + ", expected " +
                           std::to_string(kFormatVersion),
                       db);
    }
    if (!hasExpectedColumns(db)) {
        return failure(Verdict::MoveAside, "its table of values is missing or malformed", db);
    }
    std::string damage;
    if ((rc = findDamage(db, damage)) != SQLITE_OK) return sqliteFailure(db, rc, existed);
    if (!damage.empty()) return failure(Verdict::MoveAside, "it is damaged: " + damage, db);
    return std::nullopt;
}

// Looks at the path before SQLite touches it. Nothing when SQLite may open it.
std::optional<Attempt> checkEntry(const std::string& path, bool& existed) {
    struct stat st;
    existed = ::stat(path.c_str(), &st) == 0;
    if (!existed) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return Attempt{Verdict::MoveAside, "it is a directory", nullptr};
    if (!S_ISREG(st.st_mode))
        return Attempt{Verdict::MoveAside, "it is not a regular file", nullptr};
    if (auto reason = notSqliteReason(path, st.st_size)) {
        // A file that cannot even be read may be a good store all the same.
        const bool unreadable = reason->starts_with("it cannot be opened");
        return Attempt{unreadable ? Verdict::Unwritable : Verdict::MoveAside, std::move(*reason),
                       nullptr};
    }
    return std::nullopt;
}

Attempt tryOpen(const std::string& path, int busyTimeoutMs) {
    bool existed = false;
    if (auto refused = checkEntry(path, existed)) return std::move(*refused);

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc, existed);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        return failure(Verdict::Unwritable, "it cannot be opened for writing", db);
    }

    std::int64_t pages = 0;
    if (auto wrong = checkContents(db, existed, pages)) return std::move(*wrong);
    if (pages == 0) {
        // A new or empty file: nothing in it to keep.
        std::string error;
        if ((rc = createSchema(db, error)) != SQLITE_OK) {
            Attempt failed = sqliteFailure(db, rc, existed);
            failed.reason = error;
            return failed;
        }
        if (auto wrong = checkContents(db, existed, pages)) return std::move(*wrong);
    }

    // WAL with a full sync on every commit: a returned write survives a kill or a power cut,
    // at one sync per write instead of the rollback journal's several.
    std::int64_t unused = 0;
    std::string mode;
    queryOne(db, "PRAGMA journal_mode = WAL", unused, &mode);
    if ((rc = execute(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) {
        return sqliteFailure(db, rc, existed);
    }
    return {Verdict::Ready, {}, db};
}

// A file name as an SQLite URI path: everything but plain characters percent-encoded.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        }
    }
    return out;
}

bool hasWalContent(const std::string& path) {
    struct stat st;
    return ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

Attempt readValues(const std::string& path, Store& into, int busyTimeoutMs, bool mayCopy = true);

// A store in a folder that cannot be written, whose last run was killed: its committed progress
// waits in the -wal file, which SQLite reads only beside a -shm file it cannot make there. The
// file and its log are copied into a private temporary folder and read from there; the
// originals stay exactly as they are.
std::optional<Attempt> readCopy(const std::string& path, Store& into, int busyTimeoutMs) {
    std::error_code error;
    std::string folder =
        (std::filesystem::temp_directory_path(error) / "groundworks-store-XXXXXX").string();
    if (error || !::mkdtemp(folder.data())) return std::nullopt;
    const std::string copy = folder + "/store.db";
    std::optional<Attempt> read;
    if (std::filesystem::copy_file(path, copy, error) &&
        std::filesystem::copy_file(path + "-wal", copy + "-wal", error)) {
        read = readValues(copy, into, busyTimeoutMs, false);
    }
    std::filesystem::remove_all(folder, error);
    return read;
}

// Copies every good value of the store file into `into`, reading only. A store in a folder that
// cannot be written has no -shm file to share, so when nothing waits in a write-ahead log it is
// read as it stands on disk, and when something does, a copy of it is read.
Attempt readValues(const std::string& path, Store& into, int busyTimeoutMs, bool mayCopy) {
    bool existed = false;
    if (auto refused = checkEntry(path, existed)) return std::move(*refused);
    if (!existed) return {Verdict::KeepInMemory, "it does not exist", nullptr};
    Attempt result;
    for (bool asItStands : {false, true}) {
        if (asItStands && hasWalContent(path)) {
            if (auto copied = mayCopy ? readCopy(path, into, busyTimeoutMs) : std::nullopt) {
                if (copied->verdict == Verdict::Ready) return std::move(*copied);
            }
            break;
        }
        sqlite3* db = nullptr;
        const std::string name = asItStands ? uriPath(path) + "?immutable=1" : path;
        int rc =
            sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            result = sqliteFailure(db, rc, true);
            continue;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        std::int64_t pages = 0;
        if (auto wrong = checkContents(db, true, pages)) {
            result = std::move(*wrong);
            // A lock is no reason to read around it; a refusal of the contents is final.
            const bool locked = result.reason.find("locked") != std::string::npos;
            if (result.verdict == Verdict::MoveAside || locked) return result;
            continue;
        }
        if (pages > 0) {
            Statement rows;
            rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM store_values", -1,
                                    &rows.handle, nullptr);
            while (rc == SQLITE_OK && sqlite3_step(rows.handle) == SQLITE_ROW) {
                const auto* key = sqlite3_column_text(rows.handle, 0);
                const auto* kind = sqlite3_column_text(rows.handle, 1);
                if (!key || !kind) continue;
                const std::string k(reinterpret_cast<const char*>(key),
                                    static_cast<std::size_t>(sqlite3_column_bytes(rows.handle, 0)));
                const std::string_view type = reinterpret_cast<const char*>(kind);
                const int valueType = sqlite3_column_type(rows.handle, 2);
                // Rows edited to break the table's checks are left out, as the reads would.
                if (type == "int" && valueType == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(rows.handle, 2);
                    if (v >= std::numeric_limits<std::int32_t>::min() &&
                        v <= std::numeric_limits<std::int32_t>::max()) {
                        into.setInt(k, static_cast<std::int32_t>(v));
                    }
                } else if (type == "string" && valueType == SQLITE_TEXT) {
                    const auto* text = sqlite3_column_text(rows.handle, 2);
                    into.setString(k, std::string_view(reinterpret_cast<const char*>(text),
                                                       static_cast<std::size_t>(
                                                           sqlite3_column_bytes(rows.handle, 2))));
                }
            }
        }
        sqlite3_close(db);
        return {Verdict::Ready, {}, nullptr};
    }
    return result;
}

std::unique_ptr<Store> keepInMemory(const DebugLog& log, const std::string& what) {
    log.log(
        oneLine("Store: " + what + "; progress of this run is kept in memory only and not saved"));
    return makeMemoryStore();
}

std::unique_ptr<Store> adopt(sqlite3* db, const std::string& path, const DebugLog& log,
                             const std::string& announcement) {
    auto store = std::make_unique<SqliteStore>(db, path, log);
    if (!store->ready()) {
        return keepInMemory(log, "cannot use the store file " + path + " (" + store->error() + ")");
    }
    if (!announcement.empty()) log.log(oneLine(announcement));
    return store;
}

}  // namespace

std::unique_ptr<Store> openFileStore(const std::string& path, const DebugLog& log,
                                     int busyTimeoutMs) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) {
            return keepInMemory(log, "cannot create the folder " + parent.string() +
                                         " for the store file (" + error.message() + ")");
        }
    }

    Attempt first = tryOpen(path, busyTimeoutMs);
    if (first.verdict == Verdict::Ready) return adopt(first.db, path, log, {});
    if (first.verdict == Verdict::Unwritable) {
        auto kept = makeMemoryStore();
        Attempt read = readValues(path, *kept, busyTimeoutMs);
        if (read.verdict == Verdict::Ready) {
            log.log(oneLine("Store: cannot save to the store file " + path + " (" + first.reason +
                            "); its saved progress is read, but the progress of this run is "
                            "kept in memory only and not saved"));
            return kept;
        }
        if (read.verdict != Verdict::MoveAside) {
            return keepInMemory(log,
                                "cannot use the store file " + path + " (" + first.reason + ")");
        }
        first = std::move(read);
    }
    if (first.verdict == Verdict::KeepInMemory) {
        return keepInMemory(log, "cannot use the store file " + path + " (" + first.reason + ")");
    }

    const std::string problem = path + " is not a store file (" + first.reason + ")";
    std::string moveError;
    auto moved = store_files::moveAside(path, store_files::asideStamp(), moveError);
    if (!moved) {
        return keepInMemory(log, problem + " and cannot be moved aside (" + moveError + ")");
    }
    Attempt fresh = tryOpen(path, busyTimeoutMs);
    if (fresh.verdict != Verdict::Ready) {
        return keepInMemory(log, problem + "; moved it to " + *moved +
                                     ", but no fresh store can be created there (" + fresh.reason +
                                     ")");
    }
    return adopt(fresh.db, path, log,
                 "Store: " + problem + "; moved it to " + *moved + " and started a fresh store");
}

std::string defaultStorePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return store_files::storePathFrom(xdg ? xdg : "", home ? home : "");
}

}  // namespace gw
