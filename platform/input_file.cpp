// Bounded reads of regular files.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gw {
namespace {

// Closes the descriptor on every return path of readInputFile(); a failed open leaves it negative
// and nothing is closed.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string sizeLimit(std::size_t maxBytes) {
    if (maxBytes % kMiB == 0) return std::to_string(maxBytes / kMiB) + " MiB";
    return std::to_string(maxBytes) + " bytes";
}

}  // namespace

// Sets either `error` or the whole `text`; a read that fails halfway hands back none of its bytes.
InputFile readInputFile(const std::string& path, std::size_t maxBytes) {
    InputFile out;
    // Non-blocking, so that opening a pipe with no writer does not wait for one.
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        // `missing` lets a caller tell an absent file from one that exists but cannot be opened;
        // `error` is set in both cases.
        out.missing = errno == ENOENT;
        if (errno == EISDIR) {
            out.error = "is a directory";
        } else {
            out.error = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        }
        return out;
    }
    // Asks the open descriptor, not the path, so the checks apply to the very file being read even
    // if the path is replaced meanwhile.
    struct stat st;
    if (::fstat(file.fd, &st) != 0) {
        out.error = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return out;
    }
    // Opening a directory read-only succeeds, so it is usually caught here rather than by EISDIR
    // above.
    if (S_ISDIR(st.st_mode)) {
        out.error = "is a directory";
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = "is not a regular file";
        return out;
    }
    const std::string tooLarge = "is larger than " + sizeLimit(maxBytes);
    // A size equal to maxBytes passes. The sign test comes first because a negative size would
    // turn huge in the cast.
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        out.error = tooLarge;
        return out;
    }
    // Some regular files report no size (under /proc); the cap holds however much comes.
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came; just try again.
            if (errno == EINTR) continue;
            out.error = "cannot be read (" + std::string(std::strerror(errno)) + ")";
            return out;
        }
        if (got == 0) break;
        // Checked before appending, so `text` never outgrows maxBytes, even when the file grows
        // after fstat.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
            out.error = tooLarge;
            return out;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    out.text = std::move(text);
    return out;
}

}  // namespace gw
