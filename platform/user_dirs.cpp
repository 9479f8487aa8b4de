/*
 * Finds per-user folders by trying sources in turn and accepting only values that start with a
 * slash, short of the last resort.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace gw {

std::string homeDirectoryFrom(std::string_view home) {
    if (!home.empty() && home.front() == '/') return std::string(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return ".";
}

std::string xdgBaseDir(const char* variable, std::string_view fallback) {
    // The base-directory rules say relative values are to be ignored.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    // An unset HOME gives null, which a string_view must not be built from, so it becomes empty.
    const char* home = std::getenv("HOME");
    return homeDirectoryFrom(home ? home : "") + "/" + std::string(fallback);
}

}  // namespace gw
