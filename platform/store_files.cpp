// Store path resolution and moving a bad store file out of the way without losing it.
#include "platform/store_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/user_dirs.h"

namespace gw::store_files {
namespace {

constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// rename() would silently replace an existing file, so the kernel's no-replace form is used;
// where the file system lacks it, a check just before the rename is the best available.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

}  // namespace

std::string storePathFrom(std::string_view xdgDataHome, std::string_view home) {
    std::string base;
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/') {
        base = std::string(xdgDataHome);
    } else {
        base = homeDirectoryFrom(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    return base + "/groundworks/store.db";
}

std::string asideStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::optional<std::string> moveAside(const std::string& path, std::string_view stamp,
                                     std::string& error) {
    const std::string base = path + ".broken-" + std::string(stamp);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A name is only free when no side file of an earlier move holds it either.
        bool taken = exists(target);
        for (const char* suffix : kSideSuffixes) taken = taken || exists(target + suffix);
        if (taken) continue;
        if (renameNoReplace(path, target) != 0) {
            if (errno == EEXIST || errno == ENOTEMPTY) continue;
            error = std::strerror(errno);
            return std::nullopt;
        }
        for (const char* suffix : kSideSuffixes) {
            const std::string side = path + suffix;
            if (exists(side)) renameNoReplace(side, target + suffix);
        }
        return target;
    }
    error = "no free name left beside it";
    return std::nullopt;
}

}  // namespace gw::store_files
