// Device services; the web opener execs xdg-open directly so an address is never a command.
#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "platform/debug_log.h"
#include "platform/escape.h"
#include "platform/trace.h"
#include "platform/web_address.h"

extern char** environ;

namespace gw {

const char* platformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android:
            return "android";
        case RuntimePlatform::IPhonePlayer:
            return "ios";
        case RuntimePlatform::Desktop:
            return "desktop";
        case RuntimePlatform::Editor:
            return "editor";
    }
    return "desktop";
}

void Random::setSeed(std::uint64_t seed) {
    state_ = seed;
}

std::uint32_t Random::next() {
    // splitmix64: small, fast and identical everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uint64_t r = (static_cast<std::uint64_t>(next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float Random::range(float min, float max) {
    double u = static_cast<double>(next()) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

void Device::setScreenSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
}

bool Device::isWebAddress(std::string_view url) {
    return gw::isWebAddress(url);
}

bool Device::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        // The refused text may hold anything: control bytes are shown escaped, so it stays one
        // line and cannot pose as another log line.
        log_.log("Refused to open " + quoteValue(url) + ": not an http or https address");
        return false;
    }
    std::string address(url);
    opened_.push_back(address);
    trace_.record("url", address);
    if (headless_) return true;
    if (opener_) return opener_(address);
#ifdef __EMSCRIPTEN__
    // The browser build has no processes; its backend sets the opener.
    log_.log("Could not open " + address + ": no opener on this platform");
    return false;
#else
    char prog[] = "xdg-open";
    char* argv[] = {prog, address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_.log("Could not start xdg-open for " + address);
        return false;
    }
    return true;
#endif
}

void Device::quit() {
    trace_.record("quit", "");
    if (quitHandler_) quitHandler_();
}

}  // namespace gw
