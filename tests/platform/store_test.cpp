// The key-value store: both implementations, the file store's recovery from bad files, its
// durability under SIGKILL, the default path and the trace wrapper.
#include "platform/store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "harness/traced_store.h"
#include "platform/debug_log.h"
#include "platform/store_files.h"
#include "platform/trace.h"
#include "tests/support/recording.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder and deletes it with its contents at the end. Declare it before any store
// opened inside it, so that reverse destruction closes the store before the folder goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "gw-store-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so the string must be writable and holds the
        // final name afterwards. Failure aborts because gtest's fatal assertions cannot be used in
        // a constructor.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The overload with an error code keeps the destructor from throwing over a file that
        // cannot be removed.
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

using gwtest::CapturedLog;

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists what sits beside `path` under a moved-aside name.
std::vector<fs::path> asideEntries(const fs::path& path) {
    std::vector<fs::path> found;
    // The prefix also matches side files moved along with the store, such as one ending in
    // "-journal", so those count as separate entries.
    const std::string prefix = path.filename().string() + ".broken-";
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // starts-with test.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Behaviour both implementations share. "FileReopened" closes and reopens the file between the
// writes and the reads, so every shared case also checks that the file keeps what it was given.

struct StoreKind {
    // Becomes the suffix of the generated test names, so it may hold only letters, digits and
    // underscores.
    std::string name;
    bool file;
    // Makes sense only together with file: reopening a memory store would lose what was written.
    bool reopen;
};

// Runs each shared case against every StoreKind. A case writes through store_, then reads through
// the reference from afterWrites, since the store object may have been replaced in between.
class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { open(); }

    void open() {
        // Closes the old store before the same file is opened again. Without it, the new store
        // would be opened while the old one still held the file.
        store_.reset();
        store_ = GetParam().file ? openFileStore(path(), log_.log) : makeMemoryStore();
    }

    // Called between writing and reading.
    Store& afterWrites() {
        // Reopening destroys the previous store, so references obtained before this call must not
        // be used after it.
        if (GetParam().reopen) open();
        return *store_;
    }

    void TearDown() override {
        // The store is closed before the log is checked, so a line written while closing also
        // fails the test.
        store_.reset();
        EXPECT_TRUE(log_.lines.empty()) << "unexpected log line: " << log_.lines.front();
    }

    std::string path() const { return (dir_.path() / "store.db").string(); }

    // Order matters: members are destroyed in reverse, so the store closes while its log and
    // folder still exist.
    TempDir dir_;
    CapturedLog log_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreContract, AbsentKeyReadsEmptyValues) {
    // An unrelated key is written first, so the reads below look for a missing key in a store that
    // is not empty.
    store_->setInt("other", 1);
    Store& store = afterWrites();
    EXPECT_FALSE(store.hasKey("levelno"));
    EXPECT_EQ(store.getInt("levelno"), 0);
    EXPECT_EQ(store.getString("levelno"), "");
}

TEST_P(StoreContract, KeyReadWithTheOtherTypeGivesTheAbsentValue) {
    store_->setInt("cash", 2500);
    store_->setString("Mode_selection", "RainyMode");
    Store& store = afterWrites();
    EXPECT_TRUE(store.hasKey("cash"));
    EXPECT_EQ(store.getString("cash"), "");
    EXPECT_EQ(store.getInt("cash"), 2500);
    EXPECT_TRUE(store.hasKey("Mode_selection"));
    EXPECT_EQ(store.getInt("Mode_selection"), 0);
    EXPECT_EQ(store.getString("Mode_selection"), "RainyMode");
}

TEST_P(StoreContract, WritingTheOtherTypeReplacesTheValue) {
    store_->setInt("k", 7);
    store_->setString("k", "seven");
    Store& store = afterWrites();
    EXPECT_EQ(store.getString("k"), "seven");
    EXPECT_EQ(store.getInt("k"), 0);

    store.setInt("k", -3);
    // A new reference is needed here, because in the reopening variant this call destroys the
    // object that "store" refers to.
    Store& again = afterWrites();
    EXPECT_EQ(again.getInt("k"), -3);
    EXPECT_EQ(again.getString("k"), "");
}

TEST_P(StoreContract, IntegersRoundTripAcrossTheWholeSignedRange) {
    // The ends of the range catch a value that is narrowed, or negated on its way through text:
    // the minimum has no positive counterpart in 32 bits.
    const std::vector<std::int32_t> values = {std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::min() + 1,
                                              -1,
                                              0,
                                              1,
                                              2500,
                                              std::numeric_limits<std::int32_t>::max()};
    for (std::size_t i = 0; i < values.size(); ++i)
        store_->setInt("v" + std::to_string(i), values[i]);
    Store& store = afterWrites();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(store.getInt("v" + std::to_string(i)), values[i]) << values[i];
    }
}

TEST_P(StoreContract, AnyTextWorksAsKeyAndValue) {
    using namespace std::string_literals;
    struct Case {
        std::string key;
        std::string value;
    };
    // Keys are compared byte for byte: "levelno", "Levelno" and "levelno " are three keys. The
    // quotes, the statement fragment and the parameter-like text must come back as plain data.
    const std::vector<Case> cases = {
        {"", "value under the empty key"},
        {"empty value", ""},
        {"ключ 🚜 ümlaut", "значение 🏗️ çà"},
        {"say \"hi\"", "a \"quoted\" value with \\ backslash"},
        {"it's", "O'Brien"},
        {"x'); DROP TABLE store_values; --", "?1 ?2 :name @p $v %"},
        {"multi\nline", "first\nsecond\r\n\ttab"},
        {"levelno", "lower"},
        {"Levelno", "upper"},
        {"levelno ", "trailing space"},
        {"nul\0inside"s, "value\0with\0nuls"s},
        {"long", std::string(100000, 'x')},
    };
    // All cases are written before any is read. If a store ignored letter case, "levelno" would
    // come back as "upper" instead of "lower".
    for (const Case& c : cases) store_->setString(c.key, c.value);
    Store& store = afterWrites();
    for (const Case& c : cases) {
        EXPECT_TRUE(store.hasKey(c.key)) << c.key;
        EXPECT_EQ(store.getString(c.key), c.value) << c.key;
    }
    // A key cut at its zero byte would have been stored as "nul", so that key must be absent.
    EXPECT_FALSE(store.hasKey("nul"));
    EXPECT_FALSE(store.hasKey("Mode_selection"));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
                         ::testing::Values(StoreKind{"Memory", false, false},
                                           StoreKind{"File", true, false},
                                           StoreKind{"FileReopened", true, true}),
                         [](const auto& tested) { return tested.param.name; });

// ---------------------------------------------------------------------------------------------
// The file store.

TEST(FileStore, CreatesMissingFoldersAndKeepsValuesAcrossRuns) {
    TempDir dir;
    const std::string path = (dir.path() / "a" / "b" / "groundworks" / "store.db").string();
    CapturedLog log;
    {
        // The enclosing block closes this store, so the values read further down can come only
        // from the file.
        auto store = openFileStore(path, log.log);
        store->setInt("unlocklevelno", 4);
        store->setString("unlockvideo", "false");
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    auto store = openFileStore(path, log.log);
    EXPECT_EQ(store->getInt("unlocklevelno"), 4);
    EXPECT_EQ(store->getString("unlockvideo"), "false");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(asideEntries(path).empty());
}

TEST(FileStore, AnEmptyFileBecomesAStoreWithoutComplaint) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    // SQLite takes a file of zero bytes for a new, empty database, so this is no bad entry and
    // nothing is moved aside.
    writeBytes(path, "");
    CapturedLog log;
    auto store = openFileStore(path.string(), log.log);
    store->setInt("music", 1);
    EXPECT_EQ(store->getInt("music"), 1);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(asideEntries(path).empty());
}

// Each builder puts something at the path that is not a usable store; the returned function
// tells whether the moved-aside entry still holds exactly what was there.
using BadEntryBuilder = std::function<std::function<bool(const fs::path&)>(const fs::path&)>;

// One kind of unusable entry, together with the reason that the log line must give for it.
struct BadEntryCase {
    std::string name;
    // Compared as the start of the text in parentheses, so "it is damaged" still matches when
    // further detail follows.
    std::string reason;
    // Returns an empty function when the fixture could not be made; the test checks for that
    // before going on.
    BadEntryBuilder build;
};

// Remembers the content as it is at the time of the call, so call it only once the file is
// finished and closed.
std::function<bool(const fs::path&)> sameBytesAs(const fs::path& path) {
    std::string bytes = readBytes(path);
    return [bytes](const fs::path& moved) {
        return fs::is_regular_file(moved) && readBytes(moved) == bytes;
    };
}

// Runs the statements on a connection of its own, which plays the part of another program. A
// failed assertion leaves only this helper, and the calling test goes on.
void runSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite and is freed on the next line, so it is copied first. The
    // connection is closed before the final assertion, which would otherwise return with it still
    // open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

const std::vector<BadEntryCase>& badEntryCases() {
    static const std::vector<BadEntryCase> cases = {
        {"GarbageBytes", "it is not an SQLite database",
         [](const fs::path& path) {
             std::string garbage;
             // Since 37 is odd, the sequence passes through all 256 byte values before repeating:
             // 11, 48, 85 and so on. The text written in front of it takes the place of SQLite's
             // file header.
             for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
             writeBytes(path, "definitely not a database\n" + garbage);
             return sameBytesAs(path);
         }},
        {"ForeignSqliteDatabase", "it is an SQLite database of another program",
         [](const fs::path& path) {
             // A healthy database that sets no application_id. It must be told apart from a
             // damaged one, because its data is somebody else's and intact.
             runSql(path,
                    "CREATE TABLE players (name TEXT, score INTEGER);"
                    "INSERT INTO players VALUES ('ann', 12), ('bob', 7);");
             return sameBytesAs(path);
         }},
        {"OurIdWithWrongColumns", "its table of values is missing or malformed",
         [](const fs::path& path) {
             // The application id and format version are the ones a store carries, so only the
             // missing "kind" column can give the file away.
             runSql(path,
                    "CREATE TABLE store_values (key TEXT PRIMARY KEY, value);"
                    "INSERT INTO store_values VALUES ('levelno', 3);"
                    "PRAGMA application_id = 1196903251; PRAGMA user_version = 1;");
             return sameBytesAs(path);
         }},
        {"UnknownFormatVersion", "it has store format 7, expected 1",
         [](const fs::path& path) {
             // The id and the column names fit, which leaves the version as the only difference: 7
             // where 1 is expected, and both numbers appear in the reason.
             runSql(path,
                    "CREATE TABLE store_values (key TEXT PRIMARY KEY, kind, value);"
                    "PRAGMA application_id = 1196903251; PRAGMA user_version = 7;");
             return sameBytesAs(path);
         }},
        {"StoreWithDamagedPages", "it is damaged",
         [](const fs::path& path) {
             {
                 // The block closes the store before its bytes are read, so the file is complete
                 // when the damage is done. The separate log keeps fixture building out of the
                 // lines the test counts.
                 DebugLog quiet;
                 auto store = openFileStore(path.string(), quiet);
                 // 400 values of 200 characters make at least 80000 bytes, well past the 12288
                 // that the damage below needs.
                 for (int i = 0; i < 400; ++i) {
                     store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
                 }
             }
             std::string bytes = readBytes(path);
             if (bytes.size() < 3 * 4096) return std::function<bool(const fs::path&)>();
             // Overwrites offsets 4096 to 12287. The first 4096 bytes stay as they were, header
             // included, so the file still passes for an SQLite database and the fault shows only
             // when its content is checked.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             writeBytes(path, bytes);
             return sameBytesAs(path);
         }},
        {"KeysOutOfOrder", "it is damaged: row not in PRIMARY KEY order",
         [](const fs::path& path) {
             {
                 DebugLog quiet;
                 auto store = openFileStore(path.string(), quiet);
                 store->setInt("alpha", 1);
                 store->setInt("delta", 2);
                 store->setInt("omega", 3);
             }
             // One key rewritten in place so that it sorts first: every page still reads.
             std::string bytes = readBytes(path);
             // The replacement has the same length, so no offset inside the file moves. The entry
             // that sorted last now reads "aaaaa", which belongs before "alpha", and only a check
             // of the key order notices.
             const std::size_t at = bytes.rfind("omega");
             if (at == std::string::npos) return std::function<bool(const fs::path&)>();
             bytes.replace(at, 5, "aaaaa");
             writeBytes(path, bytes);
             return sameBytesAs(path);
         }},
        {"Directory", "it is a directory",
         [](const fs::path& path) {
             // A nested file shows that the folder is moved with its content. This case needs its
             // own check, because sameBytesAs accepts only regular files.
             fs::create_directories(path / "inner");
             writeBytes(path / "inner" / "keep.txt", "precious");
             return std::function<bool(const fs::path&)>([](const fs::path& moved) {
                 return fs::is_directory(moved) &&
                        readBytes(moved / "inner" / "keep.txt") == "precious";
             });
         }},
    };
    return cases;
}

class FileStoreBadEntry : public ::testing::TestWithParam<BadEntryCase> {};

// Builds the bad entry, opens a store on top of it, then checks the log line, the moved entry and
// the fresh store in turn. A second open shows that the replacement is accepted as a normal store.
TEST_P(FileStoreBadEntry, IsMovedAsideWithOneClearLineAndPlayStartsFresh) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    auto keptIntact = GetParam().build(path);
    ASSERT_TRUE(keptIntact) << "fixture could not be built";

    CapturedLog log;
    auto store = openFileStore(path.string(), log.log);

    // Fatal, because front() is called on the list further down.
    ASSERT_EQ(log.lines.size(), 1u);
    const std::vector<fs::path> aside = asideEntries(path);
    ASSERT_EQ(aside.size(), 1u);
    const std::string& line = log.lines.front();
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "not one line: " << line;
    // Ends without the closing parenthesis, which leaves room for detail after the reason.
    const std::string expectedStart =
        "Store: " + path.string() + " is not a store file (" + GetParam().reason;
    EXPECT_EQ(line.rfind(expectedStart, 0), 0u) << line;
    EXPECT_NE(line.find("; moved it to " + aside.front().string() + " and started a fresh store"),
              std::string::npos)
        << line;
    // Eight digits, a dash and six digits with nothing after them: in a fresh folder the first
    // name is free, so no counter is added.
    EXPECT_TRUE(std::regex_match(aside.front().filename().string(),
                                 std::regex(R"(store\.db\.broken-\d{8}-\d{6})")))
        << aside.front();
    EXPECT_TRUE(keptIntact(aside.front())) << "the old entry was changed when moved aside";

    EXPECT_FALSE(store->hasKey("levelno"));
    store->setInt("levelno", 9);
    // Closes the fresh store, so the next open reads from the file what was just saved and judges
    // that file anew.
    store.reset();
    CapturedLog secondRun;
    auto reopened = openFileStore(path.string(), secondRun.log);
    EXPECT_EQ(reopened->getInt("levelno"), 9);
    EXPECT_TRUE(secondRun.lines.empty()) << secondRun.lines.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, FileStoreBadEntry, ::testing::ValuesIn(badEntryCases()),
                         [](const auto& tested) { return tested.param.name; });

TEST(FileStore, AStaleJournalGoesAsideWithItsBrokenFile) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    writeBytes(path, std::string(4096, 'g'));
    // SQLite ties a journal to a database by file name. If this one stayed, it could be taken for
    // the journal of the new store created under the same name.
    writeBytes(dir.path() / "store.db-journal", "old journal");
    CapturedLog log;
    auto store = openFileStore(path.string(), log.log);
    std::vector<fs::path> aside = asideEntries(path);
    // A directory is listed in no fixed order. After sorting, the shorter name comes first, so
    // entry 0 is the store and entry 1 its journal.
    std::sort(aside.begin(), aside.end());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[1], aside[0].string() + "-journal");
    EXPECT_EQ(readBytes(aside[0]), std::string(4096, 'g'));
    EXPECT_EQ(readBytes(aside[1]), "old journal");
    // A journal of the new store may be there by now, so only one that still has the old content
    // counts as left behind.
    EXPECT_FALSE(fs::exists(dir.path() / "store.db-journal") &&
                 readBytes(dir.path() / "store.db-journal") == "old journal");
    store->setInt("sound", 1);
    EXPECT_EQ(store->getInt("sound"), 1);
}

TEST(FileStore, NoUsableLocationFallsBackToMemoryWithOneLine) {
    TempDir dir;
    // A regular file where a folder should be: no store can be made beneath it.
    writeBytes(dir.path() / "blocker", "a file, not a folder");
    const std::string path = (dir.path() / "blocker" / "groundworks" / "store.db").string();
    CapturedLog log;
    auto store = openFileStore(path, log.log);
    ASSERT_EQ(log.lines.size(), 1u);
    // Play goes on without a file, and the line must say so and name the obstacle. The store still
    // answers reads of what was written in this run.
    EXPECT_NE(log.lines.front().find("kept in memory only"), std::string::npos)
        << log.lines.front();
    EXPECT_NE(log.lines.front().find(dir.path() / "blocker"), std::string::npos)
        << log.lines.front();
    store->setInt("traction", 2);
    EXPECT_EQ(store->getInt("traction"), 2);
    EXPECT_EQ(readBytes(dir.path() / "blocker"), "a file, not a folder");
}

TEST(FileStore, ARowEditedToABadValueReadsEmptyWithOneLineAndKeepsTheRest) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    {
        DebugLog quiet;
        // The temporary store is destroyed at the end of this statement, so the file is closed
        // before runSql edits it.
        openFileStore(path.string(), quiet)->setInt("cash", 5000);
    }
    // Written from outside the game with the table's checks switched off.
    runSql(path,
           "PRAGMA ignore_check_constraints = ON;"
           "INSERT INTO store_values VALUES ('big', 'int', 4294967296),"
           "  ('digits', 'int', '12'), ('number', 'string', 12);");
    struct Case {
        const char* key;
        // Chooses the getter that matches the row's kind, so the complaint is about the value and
        // not about reading with the other type.
        bool asInt;
        const char* what;
    };
    // 4294967296 is 2 to the power of 32, and its low 32 bits are all zero: plain truncation would
    // also give 0. Only the log line proves that the range was checked. Likewise '12' is refused
    // although it could be parsed.
    for (const Case& c : {Case{"big", true, "is not a 32-bit integer; reading it as 0"},
                          Case{"digits", true, "is not a 32-bit integer; reading it as 0"},
                          Case{"number", false, "is not a string; reading it as empty"}}) {
        // Each case gets its own log and store, so exactly one line can be expected for each bad
        // row.
        CapturedLog log;
        auto store = openFileStore(path.string(), log.log);
        if (c.asInt) {
            EXPECT_EQ(store->getInt(c.key), 0) << c.key;
        } else {
            EXPECT_EQ(store->getString(c.key), "") << c.key;
        }
        ASSERT_EQ(log.lines.size(), 1u) << c.key;
        EXPECT_EQ(log.lines.front(), "Store: the value of \"" + std::string(c.key) + "\" in " +
                                         path.string() + " " + c.what);
        EXPECT_EQ(store->getInt("cash"), 5000);
    }
    // Single bad rows are no reason to set the whole file aside.
    EXPECT_TRUE(asideEntries(path).empty());
}

// The tests that hold a lock against the store wait less than a player's store would.
constexpr int kShortBusyMs = 100;

TEST(FileStore, AWriteBlockedByAnotherProcessIsLoggedAndLaterWritesSucceed) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    CapturedLog log;
    // The busy time bounds how long a write waits for a lock held elsewhere, so the blocked write
    // below gives up soon.
    auto store = openFileStore(path.string(), log.log, kShortBusyMs);
    store->setInt("levelno", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock but still lets others read. That is why the write of 2 fails while
    // the read after it returns the stored 1.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("levelno", 2);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines.front().rfind("Store: cannot save \"levelno\" to " + path.string(), 0), 0u)
        << log.lines.front();
    EXPECT_EQ(store->getInt("levelno"), 1) << "a failed write must not look saved";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store->setInt("levelno", 3);
    EXPECT_EQ(store->getInt("levelno"), 3);
    // Still the one line from the blocked write: the later, successful write adds nothing.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(FileStore, AStoreLockedByAnotherRunIsLeftAloneAndPlayGoesOnInMemory) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    {
        DebugLog quiet;
        openFileStore(path.string(), quiet)->setInt("cash", 2500);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Shuts out readers as well. With a write-ahead log, BEGIN EXCLUSIVE alone would still let
    // them in, so the locking mode is set first. The store therefore cannot even be read, unlike
    // in the test above.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    CapturedLog log;
    auto store = openFileStore(path.string(), log.log, kShortBusyMs);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines.front().rfind("Store: cannot use the store file " + path.string(), 0), 0u)
        << log.lines.front();
    EXPECT_NE(log.lines.front().find("kept in memory only"), std::string::npos);
    // Goes to memory only. The file is expected to hold 2500 at the end, which shows that this 1
    // never reached it.
    store->setInt("cash", 1);
    EXPECT_EQ(store->getInt("cash"), 1);
    EXPECT_TRUE(asideEntries(path).empty());

    // The other connection must let go of its lock before the file can be opened normally below.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    CapturedLog later;
    EXPECT_EQ(openFileStore(path.string(), later.log)->getInt("cash"), 2500);
    EXPECT_TRUE(later.lines.empty());
}

// Runs `body` in a child process whose files may not grow beyond `maxFileBytes` (a full disk as
// the store sees it: writes fail with EFBIG) and returns what it wrote to the pipe.
std::string inChildWithFileLimit(rlim_t maxFileBytes, const std::function<std::string()>& body) {
    // The limit applies to a whole process, so it is set in a forked child and the test process
    // keeps its own. The result comes back as text through this pipe, because the child shares no
    // memory with its parent after the fork.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Exceeding the limit raises SIGXFSZ, which ends a process by default. With that signal
        // ignored, the write fails with an error that the store can handle.
        const rlimit limit{maxFileBytes, maxFileBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string out = body();
        // The file size limit does not apply to pipes, so the report gets through even with a
        // limit of 0. The child then leaves by _exit, which skips the exit handlers and buffers
        // inherited from the test program.
        ssize_t ignored = ::write(fds[1], out.data(), out.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own write end, so reading stops when the child ends. It reads
    // before it waits: a child with a long report would otherwise block on a full pipe and never
    // exit.
    std::string out;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

// A good store that cannot be written now (no room on the disk) is read, never set aside: the
// saved progress is there for this run, one line says this run's progress cannot be saved, and
// the file is exactly as it was for the next run.
TEST(FileStore, AStoreOnAFullDiskIsReadAndLeftAlone) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    {
        DebugLog quiet;
        auto store = openFileStore(path.string(), quiet);
        store->setInt("cash", 2500);
        store->setString("Mode_selection", "RainyMode");
    }
    // With no write-ahead log left over, the main file holds the whole store, and comparing its
    // bytes is enough to show that nothing changed.
    ASSERT_FALSE(fs::exists(dir.path() / "store.db-wal"));
    const std::string before = readBytes(path);

    // With a limit of 0, no write to a regular file succeeds, not even one that replaces existing
    // bytes.
    const std::string report = inChildWithFileLimit(0, [&] {
        CapturedLog log;
        auto store = openFileStore(path.string(), log.log);
        std::string out =
            std::to_string(store->getInt("cash")) + "|" + store->getString("Mode_selection") + "|";
        // Accepted into memory for this run, so the next read gives 99 while the file keeps 2500.
        store->setInt("cash", 99);
        out += std::to_string(store->getInt("cash")) + "|";
        for (const auto& line : log.lines) out += line + "\n";
        return out;
    });
    EXPECT_EQ(
        report.rfind(
            "2500|RainyMode|99|Store: cannot save to the store file " + path.string() + " (", 0),
        0u)
        << report;
    // The newline in the expected text shows that the message ends there.
    EXPECT_NE(report.find("its saved progress is read, but the progress of this run is kept in "
                          "memory only and not saved\n"),
              std::string::npos)
        << report;
    // Each log line was added with one newline and the values before them hold none, so a single
    // newline means a single line.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_TRUE(asideEntries(path).empty());
    EXPECT_EQ(readBytes(path), before);

    CapturedLog later;
    auto reopened = openFileStore(path.string(), later.log);
    EXPECT_EQ(reopened->getInt("cash"), 2500);
    EXPECT_TRUE(later.lines.empty()) << later.lines.front();
}

// The same for a store file or folder the player may not write (skipped as root, whom the file
// system lets write anyway).
TEST(FileStore, AReadOnlyStoreIsReadAndLeftAlone) {
    // Tries both ways of being read-only. A file that refuses writes and a folder in which no side
    // file can be created stop SQLite at different points.
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        TempDir dir;
        const fs::path inner = dir.path() / "data";
        fs::create_directories(inner);
        const fs::path path = inner / "store.db";
        {
            DebugLog quiet;
            openFileStore(path.string(), quiet)->setInt("levelno", 7);
        }
        // The folder keeps its execute right, without which the files inside could not be reached
        // at all. The store file itself stays writable in that case.
        fs::permissions(folder ? inner : path, folder
                                                   ? fs::perms::owner_read | fs::perms::owner_exec
                                                   : fs::perms::owner_read);
        // Permission bits do not hold root back, so access still reports the file as writable and
        // the case would test nothing.
        if (::access(path.c_str(), W_OK) == 0 && !folder) GTEST_SKIP() << "running as root";
        if (folder && ::access(inner.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
        {
            CapturedLog log;
            auto store = openFileStore(path.string(), log.log);
            EXPECT_EQ(store->getInt("levelno"), 7);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("not saved"), std::string::npos) << log.lines[0];
        }
        // Rights are restored so that the next open works normally and the temporary folder can be
        // deleted.
        fs::permissions(inner, fs::perms::owner_all);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(asideEntries(path).empty());
        CapturedLog later;
        EXPECT_EQ(openFileStore(path.string(), later.log)->getInt("levelno"), 7);
    }
}

// Two runs that find no store and create it at the same moment must both end with a store file
// they write to: the one that comes second finds the table already there. Each round forks two
// children that wait on one pipe, so they open the new file as close together as can be.
TEST(FileStore, TwoRunsCreatingTheStoreAtOnceBothSaveToIt) {
    // The two children meet at the critical moment only now and then, so the race is repeated many
    // times, each round in a new folder.
    for (int round = 0; round < 100; ++round) {
        TempDir dir;
        // The folder "groundworks" does not exist yet either, so the children also compete to
        // create it.
        const std::string path = (dir.path() / "groundworks" / "store.db").string();
        // Nothing is ever written to this pipe. Closing its last write end is the signal, and it
        // reaches both children together.
        int start[2];
        int report[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(report), 0);
        pid_t children[2];
        for (int run = 0; run < 2; ++run) {
            children[run] = ::fork();
            ASSERT_GE(children[run], 0);
            if (children[run] == 0) {
                ::close(start[1]);
                ::close(report[0]);
                ::alarm(30);  // never outlives a parent that died
                char go;
                // Blocks until no write end is open, then returns 0 for end-of-file. Each child
                // has to close its own copy of that end first, or it would wait for itself.
                if (::read(start[0], &go, 1) != 0) ::_exit(3);
                CapturedLog log;
                auto store = openFileStore(path, log.log);
                // Each run writes a key of its own, so neither can hide the loss of the other's
                // write: run0 must hold 1 and run1 must hold 2.
                const bool saved = store->setInt("run" + std::to_string(run), run + 1);
                std::string out = "run " + std::to_string(run) + (saved ? " saved" : " failed");
                for (const auto& line : log.lines) out += "; " + line;
                out += "\n";
                // The report goes out in a single write. Pipes keep short writes whole, so the two
                // reports cannot get mixed up.
                if (::write(report[1], out.data(), out.size()) < 0) ::_exit(4);
                ::_exit(0);
            }
        }
        ::close(start[0]);
        ::close(report[1]);
        ::close(start[1]);  // both children read end-of-file at once: the start signal
        std::string heard;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(report[0], buffer, sizeof buffer)) > 0) heard.append(buffer, got);
        ::close(report[0]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // Log lines are placed between "saved" and the newline, so this exact match also proves
        // that the run logged nothing.
        ASSERT_NE(heard.find("run 0 saved\n"), std::string::npos)
            << "round " << round << ": " << heard;
        ASSERT_NE(heard.find("run 1 saved\n"), std::string::npos)
            << "round " << round << ": " << heard;

        CapturedLog later;
        auto store = openFileStore(path, later.log);
        EXPECT_EQ(store->getInt("run0"), 1) << "round " << round;
        EXPECT_EQ(store->getInt("run1"), 2) << "round " << round;
        ASSERT_TRUE(later.lines.empty()) << "round " << round << ": " << later.lines.front();
    }
}

// A store whose last run was killed keeps its committed progress in the -wal file until the next
// run folds it in. When the folder cannot be written (and no -shm file is left), that progress is
// still read, and the files stay exactly as they are. As root the reading runs as "nobody", for
// whom a root-owned folder is read-only.
TEST(FileStore, AReadOnlyFolderStillShowsTheProgressOfAKilledRun) {
    TempDir dir;
    const fs::path inner = dir.path() / "data";
    fs::create_directories(inner);
    const fs::path path = inner / "store.db";
    {
        DebugLog quiet;
        // Saved and closed normally, so the main file holds 3. Reading 7 later is possible only by
        // way of the write-ahead log.
        openFileStore(path.string(), quiet)->setInt("levelno", 3);
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::alarm(30);
        DebugLog log;
        auto store = openFileStore(path.string(), log);
        store->setInt("levelno", 7);
        store->setString("Mode_selection", "RainyMode");
        // Sent after both writes have returned, so the parent cannot kill too early. The child
        // then pauses with the store open, because closing it would fold the log into the main
        // file.
        if (::write(ready[1], "k", 1) != 1) ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char signal;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    // SIGKILL cannot be caught, so no destructor runs in the child and the -wal file stays behind.
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
    // Makes sure the fixture is what it claims to be: an empty log would leave nothing to recover.
    ASSERT_GT(fs::file_size(inner / "store.db-wal"), 0u);
    // This file is SQLite's shared index of the log. Normally it would be rebuilt on opening,
    // which a read-only folder does not allow.
    fs::remove(inner / "store.db-shm");

    const bool root = ::geteuid() == 0;
    // mkdtemp creates the folder for its owner alone, so another user could not even pass through
    // it to the store inside.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(inner,
                    root ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec
                         : fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = readBytes(path) + "|" + readBytes(inner / "store.db-wal");

    // No size limit is wanted here. The child is needed because giving up root cannot be undone
    // within the test process.
    const std::string report = inChildWithFileLimit(RLIM_INFINITY, [&]() -> std::string {
        // Groups go first and the user id last: once the user id is dropped, the process no longer
        // has the right to change its groups.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return "cannot become nobody";
        // Confirms that the rights really bite for this user. The text returned here would fail
        // the comparison in the parent and name the cause.
        if (::access(inner.c_str(), W_OK) == 0) return "the folder is writable";
        CapturedLog log;
        auto store = openFileStore(path.string(), log.log);
        std::string out = std::to_string(store->getInt("levelno")) + "|" +
                          store->getString("Mode_selection") + "|";
        for (const auto& line : log.lines) out += line + "\n";
        return out;
    });
    // The parent needs write access again so that the temporary folder can be removed at the end.
    fs::permissions(inner, fs::perms::owner_all);
    EXPECT_EQ(report.rfind("7|RainyMode|Store: cannot save to the store file " + path.string(), 0),
              0u)
        << report;
    EXPECT_NE(report.find("its saved progress is read"), std::string::npos) << report;
    // Both files are compared, so folding the log into the main file would be noticed as well.
    EXPECT_EQ(readBytes(path) + "|" + readBytes(inner / "store.db-wal"), before);
    EXPECT_FALSE(fs::exists(inner / "store.db-shm"));
    EXPECT_TRUE(asideEntries(path).empty());
}

// A child process writes numbered keys and reports each write that returned; it is killed at a
// random moment. Every reported write must be in the file, and the file must open cleanly.
TEST(FileStore, EveryReturnedWriteSurvivesSigkill) {
    TempDir dir;
    const std::string path = (dir.path() / "store.db").string();
    // The fixed seed repeats the same delays on each run, although the point the child has reached
    // when it is killed still varies.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> killAfterMs(50, 300);
    // Kept across rounds, so each round also checks that the writes of earlier rounds outlived the
    // later kills.
    std::set<std::int32_t> reported;
    std::int32_t next = 0;

    for (int round = 0; round < 3; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const std::int32_t first = next;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            ::alarm(30);  // never outlives a parent that died
            DebugLog log;
            auto store = openFileStore(path, log);
            // Has no end of its own; the child runs until it is killed. Numbers start at "first",
            // so keys from earlier rounds are not written again.
            for (std::int32_t i = first;; ++i) {
                // Even numbers are stored as integers and odd ones as text. The check after the
                // kill relies on the same split.
                if (i % 2 == 0) {
                    store->setInt("n" + std::to_string(i), i);
                } else {
                    store->setString("n" + std::to_string(i), "s" + std::to_string(i));
                }
                // A number is sent only after its write has returned, so whatever the parent
                // receives counts as saved. Sending it earlier would report writes that were still
                // under way.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
        }
        ::close(pipeFds[1]);

        std::vector<char> buffer;
        // Moves what the pipe has ready into the buffer, waiting up to the given time. False means
        // a timeout, the end of the pipe or an error; true means that bytes arrived.
        auto drain = [&](int timeoutMs) {
            pollfd fd{pipeFds[0], POLLIN, 0};
            if (::poll(&fd, 1, timeoutMs) <= 0) return false;
            char chunk[4096];
            ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
            if (got <= 0) return false;
            buffer.insert(buffer.end(), chunk, chunk + got);
            return true;
        };
        // The kill lands at a random moment after the first committed write: on a busy machine
        // opening the store alone can take longer than the random delay.
        const auto firstWriteBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits for one complete number, so that each round has at least one write to check, but
        // gives up at the time limit above.
        while (buffer.size() < sizeof(std::int32_t) &&
               std::chrono::steady_clock::now() < firstWriteBy)
            drain(100);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(random));
        // Keeps reading while the time runs down. Otherwise the pipe could fill up and the child
        // would stand still, blocked on its report and not writing to the store.
        while (true) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The remaining time is cut to whole milliseconds, so anything below one millisecond
            // counts as over.
            if (left.count() <= 0) break;
            drain(static_cast<int>(left.count()));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that exited by itself had a failure of its own, and the round would then say
        // nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself, status " << status;
        // Reports sent before the kill are still in the pipe. They are collected until the end of
        // the pipe, since each one stands for a write that must have survived.
        while (drain(1000)) {
        }
        ::close(pipeFds[0]);

        // Counts complete numbers only: 10 buffered bytes would give 2, with the remaining 2 bytes
        // left out.
        const std::size_t whole = buffer.size() / sizeof(std::int32_t);
        ASSERT_GT(whole, 0u) << "round " << round << ": the child returned from no write";
        for (std::size_t i = 0; i < whole; ++i) {
            std::int32_t n;
            // Copied byte by byte because a position inside a char buffer need not be aligned for
            // an int32.
            std::memcpy(&n, buffer.data() + i * sizeof n, sizeof n);
            reported.insert(n);
            // If 41 is the highest number reported, next becomes 42. The step after this loop
            // makes it 43, because 42 may have been under way at the kill.
            next = std::max(next, n + 1);
        }
        // The write in flight at the kill may or may not have landed; the next round starts past
        // it.
        next += 1;

        CapturedLog log;
        auto store = openFileStore(path, log.log);
        // Recovering from a kill is ordinary business for the store and must not cause a log line.
        EXPECT_TRUE(log.lines.empty()) << "round " << round << ": " << log.lines.front();
        int missing = 0;
        for (std::int32_t n : reported) {
            const std::string key = "n" + std::to_string(n);
            const bool ok = n % 2 == 0 ? store->getInt(key) == n
                                       : store->getString(key) == "s" + std::to_string(n);
            // Names only the first five lost keys to keep the output short, while the counter goes
            // on to the full number.
            if (!ok && ++missing <= 5) ADD_FAILURE() << "round " << round << ": lost " << key;
        }
        EXPECT_EQ(missing, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Moving aside never replaces anything.

TEST(MoveAside, TakesTheNextFreeNameAndKeepsEveryEarlierOne) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    // The time stamp is passed in by the test and not taken from the clock, so the resulting names
    // can be predicted.
    const std::string base = path.string() + ".broken-20261222-203000";
    writeBytes(base, "first broken");
    // No entry named "-2" exists, only its side file. The name still counts as taken, or a side
    // file moved there later could collide with this one, so the answer is "-3".
    writeBytes(base + "-2-wal", "side file of a second one");
    writeBytes(path, "third broken");

    std::string error;
    auto moved = store_files::moveAside(path.string(), "20261222-203000", error);
    // An empty result means that the move failed, and the reason is then in the error string.
    ASSERT_TRUE(moved) << error;
    EXPECT_EQ(*moved, base + "-3");
    EXPECT_EQ(readBytes(*moved), "third broken");
    EXPECT_EQ(readBytes(base), "first broken");
    EXPECT_EQ(readBytes(base + "-2-wal"), "side file of a second one");
    EXPECT_FALSE(fs::exists(path));
}

// ---------------------------------------------------------------------------------------------
// Where the store lives.

TEST(StorePath, FollowsTheXdgDataHomeRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A trailing slash is not doubled, and "/" gives "/groundworks" with a single slash. An empty
    // or relative XDG value is ignored in favour of the home folder.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/groundworks/store.db"},
        {"/data/", "/home/ann", "/data/groundworks/store.db"},
        {"", "/home/ann", "/home/ann/.local/share/groundworks/store.db"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/groundworks/store.db"},
        {"/", "/home/ann", "/groundworks/store.db"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store_files::storePathFrom(c.xdg, c.home), c.expected)
            << "XDG_DATA_HOME=" << c.xdg;
    }
}

TEST(StorePath, DefaultReadsTheEnvironment) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after the environment
    // is changed.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/var/tmp/gw-data", 1);
    EXPECT_EQ(defaultStorePath(), "/var/tmp/gw-data/groundworks/store.db");
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Without a home folder in the environment there is no expected path to compare with.
    if (home && home[0]) {
        EXPECT_EQ(defaultStorePath(), std::string(home) + "/.local/share/groundworks/store.db");
    }
    // If the variable was not set before, it is left unset, which is the state the test found.
    if (saved) ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
}

// ---------------------------------------------------------------------------------------------
// The trace wrapper.

TEST(TracedStore, RecordsEveryWriteInTranscriptFormat) {
    struct Case {
        std::function<void(Store&)> write;
        std::string details;
    };
    // Text is quoted and integers are not, so the number 3 and the text "3" look different in a
    // transcript. Quotes, backslashes, newlines and tabs are escaped, which keeps each record on
    // one line.
    const std::vector<Case> cases = {
        {[](Store& s) { s.setInt("levelno", 3); }, "levelno=3"},
        {[](Store& s) { s.setInt("rateuscount", -1); }, "rateuscount=-1"},
        {[](Store& s) { s.setInt("min", std::numeric_limits<std::int32_t>::min()); },
         "min=-2147483648"},
        {[](Store& s) { s.setString("Mode_selection", "RainyMode"); },
         "Mode_selection=\"RainyMode\""},
        {[](Store& s) { s.setString("unlockvideo", ""); }, "unlockvideo=\"\""},
        {[](Store& s) { s.setString("q", "say \"hi\" \\o/"); }, R"(q="say \"hi\" \\o/")"},
        {[](Store& s) { s.setString("lines", "a\nb\tc"); }, R"(lines="a\nb\tc")"},
    };
    for (const Case& c : cases) {
        Trace trace;
        std::vector<std::pair<std::string, std::string>> records;
        trace.setListener([&](std::string_view kind, std::string_view details) {
            // The views are copied into strings, so the records do not depend on how long the
            // trace keeps its buffers.
            records.emplace_back(kind, details);
        });
        auto store = makeTracedStore(makeMemoryStore(), trace);
        c.write(*store);
        // One write must give exactly one record, checked before front() is used.
        ASSERT_EQ(records.size(), 1u) << c.details;
        EXPECT_EQ(records.front().first, "store");
        EXPECT_EQ(records.front().second, c.details);
    }
}

// A write the store refused must not read as saved in the transcript: it has a record kind of
// its own, and the reads keep giving what the file holds.
TEST(TracedStore, AFailedWriteIsRecordedAsFailedAndReadsGiveWhatIsStored) {
    TempDir dir;
    const fs::path path = dir.path() / "store.db";
    Trace trace;
    std::vector<std::string> records;
    trace.setListener([&](std::string_view kind, std::string_view details) {
        records.push_back(std::string(kind) + " " + std::string(details));
    });
    CapturedLog log;
    // The wrapper takes over the file store. The short busy time keeps the two blocked writes
    // below from waiting long.
    auto store = makeTracedStore(openFileStore(path.string(), log.log, kShortBusyMs), trace);
    EXPECT_TRUE(store->setInt("levelno", 1));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The other connection holds the write lock, so both kinds of write fail, and the wrapper must
    // pass that result on to the caller.
    EXPECT_FALSE(store->setInt("levelno", 2));
    EXPECT_FALSE(store->setString("Mode_selection", "RainyMode"));
    EXPECT_EQ(store->getInt("levelno"), 1);
    EXPECT_FALSE(store->hasKey("Mode_selection"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The order of the records follows the order of the calls. The failed ones still show the
    // value that was attempted, not the one that is stored.
    EXPECT_EQ(records, (std::vector<std::string>{"store levelno=1", "store-failed levelno=2",
                                                 "store-failed Mode_selection=\"RainyMode\""}));
    // One line for each refused write; the reads in between succeeded and logged nothing.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(TracedStore, ForwardsToTheInnerStoreAndDoesNotRecordReads) {
    Trace trace;
    std::vector<std::string> records;
    trace.setListener(
        [&](std::string_view, std::string_view details) { records.emplace_back(details); });
    auto store = makeTracedStore(makeMemoryStore(), trace);
    store->setInt("cash", 2500);
    store->setString("Mode_selection", "CareerMode");
    // Drops the records of the two writes, so whatever is in the list at the end would have come
    // from a read.
    records.clear();
    EXPECT_EQ(store->getInt("cash"), 2500);
    EXPECT_EQ(store->getString("Mode_selection"), "CareerMode");
    EXPECT_TRUE(store->hasKey("cash"));
    EXPECT_FALSE(store->hasKey("sound"));
    // Reading an integer as text gives the empty value through the wrapper too, as the shared
    // cases require of the stores themselves.
    EXPECT_EQ(store->getString("cash"), "");
    EXPECT_TRUE(records.empty());
}

}  // namespace
}  // namespace gw
