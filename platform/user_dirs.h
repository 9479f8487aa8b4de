// The player's home folder and the XDG base directories under it, where the settings and the
// store are found.
#pragma once

#include <string>
#include <string_view>

namespace gw {

// The player's home folder: `home` (HOME's value) when it is an absolute path; otherwise, as the
// XDG rules treat a relative value, it is ignored, and the account's home folder from the
// password database is used (the current folder, "." , only when that is not there either).
std::string homeDirectoryFrom(std::string_view home);

// An XDG base directory: the variable when it holds an absolute path, else the home folder
// (homeDirectoryFrom($HOME)) with `fallback` under it.
std::string xdgBaseDir(const char* variable, std::string_view fallback);

}  // namespace gw
