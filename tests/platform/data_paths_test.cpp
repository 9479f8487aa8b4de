/*
 * Checks how the folder with the game's data is chosen, from the list of candidate folders to the
 * error a player reads. The first part feeds plain strings to the candidate rule and touches no
 * disk. The second builds scratch folders, with or without the marker file, and runs the search
 * over them in a given order. The rest goes through the real environment variable and the
 * program's own folder, so those tests depend on process-wide state and have to restore or respect
 * it.
 */
#include "platform/data_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace gw {
namespace {

namespace fs = std::filesystem;

// An empty variable stands for one that is not set. The expected folders are compared in order,
// because the search takes the first that fits.
struct CandidateCase {
    const char* variable;
    const char* programDir;
    const char* installedRelative;
    std::vector<std::string> expected;
};

class DataDirCandidates : public testing::TestWithParam<CandidateCase> {};

TEST_P(DataDirCandidates, AreTheVariableElseBesideAndUnderThePrefix) {
    const CandidateCase& c = GetParam();
    EXPECT_EQ(dataDirCandidates(c.variable, c.programDir, c.installedRelative), c.expected);
}

// The parent step in the relative path is folded away and not left in the result: /usr/bin with
// ../share/groundworks gives /usr/share/groundworks. With neither a variable nor a program folder
// the list is empty, and no path relative to the working directory is made up.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DataDirCandidates,
    testing::Values(
        CandidateCase{"",
                      "/home/me/gw/build",
                      "../share/groundworks",
                      {"/home/me/gw/build/data", "/home/me/gw/share/groundworks"}},
        CandidateCase{
            "", "/usr/bin", "../share/groundworks", {"/usr/bin/data", "/usr/share/groundworks"}},
        CandidateCase{"",
                      "/usr/games",
                      "../share/games/groundworks",
                      {"/usr/games/data", "/usr/share/games/groundworks"}},
        // The variable, when set, is the only place: no silent fallback to another copy.
        CandidateCase{"/opt/gw-data", "/usr/bin", "../share/groundworks", {"/opt/gw-data"}},
        CandidateCase{"", "", "../share/groundworks", {}}));

// Scratch folders, some holding the marker file, removed afterwards.
class DataDirSearchTest : public testing::Test {
protected:
    // The process id keeps two test programs running at once out of each other's folders. Tests
    // within one process share the name, which works because each removes the folder before the
    // next begins.
    fs::path root_ = fs::path(testing::TempDir()) / ("gw-data-paths-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(root_); }
    // remove_all deletes a symbolic link itself and does not follow it, so the links made below to
    // / and /dev/zero leave their targets alone.
    void TearDown() override { fs::remove_all(root_); }

    // Returns the path as text, the form findDataDir takes. The stream is a temporary, so the
    // marker is written and closed before the path is returned.
    std::string folder(const std::string& name, bool withMarker) {
        const fs::path dir = root_ / name;
        fs::create_directories(dir);
        if (withMarker) std::ofstream(dir / kDataMarkerFile) << "{}";
        return dir.string();
    }
};

TEST_F(DataDirSearchTest, FirstFolderHoldingTheMarkerWins) {
    const std::string empty = folder("empty", false);
    const std::string build = folder("build", true);
    const std::string installed = folder("installed", true);
    const DataDirSearch search = findDataDir({empty, build, installed}, false);
    EXPECT_EQ(search.dir, build);
    // The search stops at its first hit: the installed folder also holds a marker but must not be
    // listed as tried.
    EXPECT_EQ(search.tried, (std::vector<std::string>{empty, build}));
}

TEST_F(DataDirSearchTest, MarkerThatIsAFolderDoesNotCount) {
    const std::string odd = folder("odd", false);
    // Gives the folder an entry with the marker's name, so a check for mere existence would accept
    // it.
    fs::create_directories(fs::path(odd) / kDataMarkerFile);
    EXPECT_FALSE(findDataDir({odd}, false).found());
}

// A marker that is there but is no regular file is named with what it is, so the player is not
// sent looking for a file that exists.
TEST_F(DataDirSearchTest, MarkerThatIsNoRegularFileIsNamed) {
    // One kind of wrong marker: how to make it at the given path, and the words the error must use
    // for it.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* what;
    };
    // Opening the FIFO for reading would block with no writer, and /dev/zero has no end, so these
    // cases also need a search that judges by file type. The link cases must be described by the
    // link and what it leads to.
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directories(p); }, "a folder"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "a link to a character device"},
        {"dangling", [](const fs::path& p) { fs::create_symlink("nowhere.json", p); },
         "a link to nothing"},
        {"link-to-folder", [](const fs::path& p) { fs::create_directory_symlink("/", p); },
         "a link to a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = folder(c.name, false);
        const fs::path marker = fs::path(dir) / kDataMarkerFile;
        c.make(marker);
        const DataDirSearch search = findDataDir({dir}, true);
        EXPECT_FALSE(search.found());
        // The whole text is compared. The true passed to findDataDir is what adds the variable's
        // name after the folder.
        EXPECT_EQ(search.error(), "no data folder found: looked for levels.json in " + dir +
                                      " (from GROUNDWORKS_DATA_DIR); " + marker.string() + " is " +
                                      c.what + ", not a regular file");
    }
    // A good folder later in the list is still found.
    const std::string good = folder("good", true);
    // The folder from the FIFO case is still on disk here, since clean-up waits for TearDown.
    EXPECT_EQ(findDataDir({(root_ / "fifo").string(), good}, false).dir, good);
}

TEST_F(DataDirSearchTest, NoneFoundIsOneLineNamingEveryPlace) {
    const std::string a = folder("a", false);
    // Never created, so the list covers both a folder without a marker and a path that does not
    // exist.
    const std::string b = (root_ / "missing").string();
    const DataDirSearch search = findDataDir({a, b}, false);
    ASSERT_FALSE(search.found());
    const std::string line = search.error();
    EXPECT_NE(line.find(a), std::string::npos) << line;
    EXPECT_NE(line.find(b), std::string::npos) << line;
    EXPECT_NE(line.find(kDataMarkerFile), std::string::npos) << line;
    EXPECT_NE(line.find(kDataDirVariable), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// The environment variable replaces the lookup beside the program, found or not.
TEST_F(DataDirSearchTest, VariableIsTheOnlyPlaceLookedIn) {
    // The old value is copied because setenv may invalidate the pointer from getenv. Afterwards
    // the pointer serves just to tell a variable that was set from one that was not.
    const char* saved = std::getenv(kDataDirVariable);
    const std::string previous = saved ? saved : "";
    const std::string elsewhere = folder("elsewhere", true);
    const std::string hollow = folder("hollow", false);

    ::setenv(kDataDirVariable, elsewhere.c_str(), 1);
    const DataDirSearch found = locateDataDir();
    const std::string foundFile = dataFilePath("levels.json");
    ::setenv(kDataDirVariable, hollow.c_str(), 1);
    const DataDirSearch missing = locateDataDir();
    const std::string missingFile = dataFilePath("levels.json");
    // The variable is put back before the first check, so later tests see the environment as it
    // was. A variable that was not set is removed, not left empty.
    if (saved) {
        ::setenv(kDataDirVariable, previous.c_str(), 1);
    } else {
        ::unsetenv(kDataDirVariable);
    }

    EXPECT_EQ(found.dir, elsewhere);
    EXPECT_EQ(fs::path(foundFile), fs::path(elsewhere) / "levels.json");
    EXPECT_FALSE(missing.found());
    EXPECT_EQ(missing.tried, std::vector<std::string>{hollow});
    EXPECT_TRUE(missing.viaVariable);
    // A reader of a file still names a real place in its own error.
    EXPECT_EQ(fs::path(missingFile), fs::path(hollow) / "levels.json");
}

// A line break in the value must come out as the four characters \x0a, or one error could pass for
// two log lines.
TEST(DataDirError, VariableValueStaysOnOneLine) {
    const DataDirSearch search = findDataDir({"/nowhere\nforged line"}, true);
    const std::string line = search.error();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("/nowhere\\x0aforged line (from GROUNDWORKS_DATA_DIR)"), std::string::npos)
        << line;
}

TEST(DataDirError, UnknownProgramFolderIsSaid) {
    const std::string line = findDataDir({}, false).error();
    EXPECT_NE(line.find("program's own folder is unknown"), std::string::npos) << line;
}

// The test program itself runs from the build tree, with the data copied beside it.
TEST(DataDirLocate, BuildTreeCopyIsFoundBesideTheProgram) {
    // With the variable set, locateDataDir looks there and not beside the program, so this test
    // would have nothing to check.
    if (std::getenv(kDataDirVariable)) GTEST_SKIP() << kDataDirVariable << " is set";
    const DataDirSearch search = locateDataDir();
    ASSERT_TRUE(search.found()) << search.error();
    EXPECT_EQ(fs::path(search.dir), fs::path(programDir()) / "data");
    EXPECT_TRUE(fs::is_regular_file(dataFilePath("whole_road.scn")));
}

}  // namespace
}  // namespace gw
