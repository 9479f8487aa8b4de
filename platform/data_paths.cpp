// Finds the data folder at run time; nothing about the build machine is compiled in.
#include "platform/data_paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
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

// What an entry that is there but is no regular file is, for the error line; nothing for a
// regular file (through links) or for no entry at all.
std::optional<std::string> notARegularFile(const fs::path& path) {
    std::error_code ec;
    // Looks at the entry itself without following it. A link whose target is gone still counts as
    // an entry here, where status() alone would report it as not found.
    const fs::file_status own = fs::symlink_status(path, ec);
    if (ec || own.type() == fs::file_type::not_found) return std::nullopt;
    const bool link = own.type() == fs::file_type::symlink;
    const fs::file_status target = link ? fs::status(path, ec) : own;
    std::string what;
    switch (target.type()) {
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::not_found:
            // Only a link gets here, since a missing entry has already returned above.
            return "a link to nothing";
        case fs::file_type::directory:
            what = "a folder";
            break;
        case fs::file_type::fifo:
            what = "a FIFO";
            break;
        case fs::file_type::character:
            what = "a character device";
            break;
        case fs::file_type::block:
            what = "a block device";
            break;
        case fs::file_type::socket:
            what = "a socket";
            break;
        default:
            // ec can only be set by following a link, for example one that loops back on itself.
            what = ec ? "out of reach (" + ec.message() + ")" : "not a file";
            break;
    }
    return link ? "a link to " + what : what;
}

}  // namespace

std::string DataDirSearch::error() const {
    std::string line = "no data folder found: looked for ";
    line += kDataMarkerFile;
    line += " in ";
    // Happens only when the variable is unset or empty and programDir() gave nothing.
    if (tried.empty()) line += "no folder (the program's own folder is unknown)";
    for (size_t i = 0; i < tried.size(); ++i) {
        if (i > 0) line += ", ";
        // Folder names may hold control bytes; escaping them keeps the message to one line.
        line += escapeControlBytes(tried[i]);
    }
    if (viaVariable) {
        line += std::string(" (from ") + kDataDirVariable + ")";
    } else {
        line += std::string("; set ") + kDataDirVariable + " to the folder that holds it";
    }
    for (const std::string& problem : unusable) line += "; " + escapeControlBytes(problem);
    return line;
}

std::vector<std::string> dataDirCandidates(std::string_view variableValue,
                                           std::string_view programDir,
                                           std::string_view installedRelative) {
    // The variable's folder is the sole candidate: if it lacks the marker the search fails and
    // does not fall back to the program's folders.
    if (!variableValue.empty()) return {std::string(variableValue)};
    if (programDir.empty()) return {};
    const fs::path program(programDir);
    // With the program in /opt/g/bin and "../share/groundworks" this gives /opt/g/bin/data and
    // /opt/g/share/groundworks. The ".." is removed from the text alone, so neither folder has to
    // exist.
    return {(program / "data").lexically_normal().string(),
            (program / installedRelative).lexically_normal().string()};
}

DataDirSearch findDataDir(const std::vector<std::string>& candidates, bool viaVariable) {
    DataDirSearch search;
    search.viaVariable = viaVariable;
    for (const std::string& dir : candidates) {
        search.tried.push_back(dir);
        const fs::path marker = fs::path(dir) / kDataMarkerFile;
        // An unusable marker does not end the search: a later folder can still be chosen, and then
        // found() is true while unusable is not empty.
        if (auto what = notARegularFile(marker)) {
            search.unusable.push_back(marker.string() + " is " + *what + ", not a regular file");
            continue;
        }
        std::error_code ec;
        // With an error code this gives false instead of throwing, so a missing or unreachable
        // marker just moves on to the next folder.
        if (fs::is_regular_file(marker, ec)) {
            search.dir = dir;
            break;
        }
    }
    return search;
}

std::string programDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc the folder is unknown, which leaves dataDirCandidates() with
    // nothing unless the variable is set.
    if (ec || self.empty()) return {};
    return self.parent_path().string();
}

DataDirSearch locateDataDir() {
    const char* value = std::getenv(kDataDirVariable);
    // getenv gives null for an unset variable, which a string_view must not be built from. Unset
    // and empty then count the same, both for the candidates and for viaVariable.
    const std::string_view variable = value ? value : "";
    return findDataDir(dataDirCandidates(variable, programDir(), GW_DATA_FROM_BINDIR),
                       !variable.empty());
}

std::string dataFilePath(std::string_view name) {
    // Searches again on each call, so a changed variable or a folder that has since appeared is
    // picked up.
    const DataDirSearch search = locateDataDir();
    const std::string dir = search.found()         ? search.dir
                            : search.tried.empty() ? std::string(".")
                                                   : search.tried.front();
    return (fs::path(dir) / name).string();
}

}  // namespace gw
