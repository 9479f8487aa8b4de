// Where the game's read-only data (level data, default settings, the demo script) is found at
// run time: beside the program in a build tree, under the install prefix once installed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gw {

// When set (and not empty), the only folder looked in.
inline constexpr const char* kDataDirVariable = "GROUNDWORKS_DATA_DIR";
// The file whose presence makes a folder the data folder.
inline constexpr const char* kDataMarkerFile = "levels.json";

struct DataDirSearch {
    std::string dir;                 // the data folder, empty when none was found
    std::vector<std::string> tried;  // every folder looked in, in order
    bool viaVariable = false;        // the folders came from kDataDirVariable
    // Marker entries that are there but are no regular file, each as "PATH is WHAT, not a
    // regular file" (a folder, a FIFO, a link to a device or to nothing).
    std::vector<std::string> unusable;

    bool found() const { return !dir.empty(); }
    // One line naming every folder looked in, every marker that is no regular file, and how to
    // point the game elsewhere.
    std::string error() const;
};

// The folders to look in, in order. `variableValue` is kDataDirVariable's value (empty when
// unset); `programDir` the running program's folder (empty when unknown). Without the variable:
// `programDir`/data (a build tree), then `programDir`/`installedRelative` (an installed program).
std::vector<std::string> dataDirCandidates(std::string_view variableValue,
                                           std::string_view programDir,
                                           std::string_view installedRelative);

// The first of `candidates` that holds kDataMarkerFile as a file.
DataDirSearch findDataDir(const std::vector<std::string>& candidates, bool viaVariable);

// The folder of the running program (symbolic links resolved), empty when it cannot be told.
std::string programDir();

// The data folder for this process: the environment variable, else beside the program.
DataDirSearch locateDataDir();

// `name` inside the data folder. When no data folder is found, the path under the first folder
// looked in, so a reader's own "cannot be read" line still names a place.
std::string dataFilePath(std::string_view name);

}  // namespace gw
