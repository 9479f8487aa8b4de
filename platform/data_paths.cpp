// Finds the data folder at run time; nothing about the build machine is compiled in.
#include "platform/data_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/escape.h"

// Where the data sits relative to the installed program; the build sets it from its install
// directories, so any prefix (and a relocated install) works.
#ifndef GW_DATA_FROM_BINDIR
#define GW_DATA_FROM_BINDIR "../share/groundworks"
#endif

namespace gw {

namespace fs = std::filesystem;

namespace {

// The search runs in three steps: dataDirCandidates() lists folders, findDataDir() takes the first
// that holds the marker file, and the DataDirSearch it returns carries both the result and the
// folders tried for error(). locateDataDir() feeds it the environment and the program's own
// folder, afresh on each call. File system errors go into error codes here, so a folder that
// cannot be read counts as one without the marker.
bool holdsMarker(const std::string& dir) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(dir) / kDataMarkerFile, ec);
}

}  // namespace

std::string DataDirSearch::error() const {
    std::string line = "no data folder found: looked for ";
    line += kDataMarkerFile;
    line += " in ";
    if (tried.empty()) line += "no folder (the program's own folder is unknown)";
    for (size_t i = 0; i < tried.size(); ++i) {
        if (i > 0) line += ", ";
        // Folder names may come from the environment, so control bytes are escaped to keep the
        // message on one line.
        line += escapeControlBytes(tried[i]);
    }
    if (viaVariable) {
        line += std::string(" (from ") + kDataDirVariable + ")";
    } else {
        line += std::string("; set ") + kDataDirVariable + " to the folder that holds it";
    }
    return line;
}

std::vector<std::string> dataDirCandidates(std::string_view variableValue,
                                           std::string_view programDir,
                                           std::string_view installedRelative) {
    // A set variable replaces the built-in folders instead of going ahead of them: a wrong value
    // makes the search fail, with no fallback.
    if (!variableValue.empty()) return {std::string(variableValue)};
    if (programDir.empty()) return {};
    const fs::path program(programDir);
    // For a program in /usr/bin and "../share/groundworks" this gives /usr/bin/data and
    // /usr/share/groundworks. The ".." is folded in the text alone, without asking the file
    // system.
    return {(program / "data").lexically_normal().string(),
            (program / installedRelative).lexically_normal().string()};
}

DataDirSearch findDataDir(const std::vector<std::string>& candidates, bool viaVariable) {
    DataDirSearch search;
    search.viaVariable = viaVariable;
    for (const std::string& dir : candidates) {
        // Noted before the test, so the folder that matches is listed in `tried` too.
        search.tried.push_back(dir);
        if (holdsMarker(dir)) {
            search.dir = dir;
            break;
        }
    }
    return search;
}

std::string programDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return self.parent_path().string();
}

DataDirSearch locateDataDir() {
    const char* value = std::getenv(kDataDirVariable);
    // getenv() gives null for an unset variable, which a string_view cannot be built from; unset
    // and empty are then treated alike.
    const std::string_view variable = value ? value : "";
    return findDataDir(dataDirCandidates(variable, programDir(), GW_DATA_FROM_BINDIR),
                       !variable.empty());
}

std::string dataFilePath(std::string_view name) {
    const DataDirSearch search = locateDataDir();
    const std::string dir = search.found()         ? search.dir
                            : search.tried.empty() ? std::string(".")
                                                   : search.tried.front();
    return (fs::path(dir) / name).string();
}

}  // namespace gw
