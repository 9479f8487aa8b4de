// The device the game runs on: platform, network, web addresses, quit, screen, random numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace gw {

class DebugLog;
class Trace;

enum class RuntimePlatform { Android, IPhonePlayer, Desktop, Editor };
const char* platformName(RuntimePlatform p);

// Seeded, reproducible on every machine (no library distributions involved).
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint32_t next();
    // min <= r < maxExclusive; min when the range is empty.
    int range(int min, int maxExclusive);
    // min <= r <= max.
    float range(float min, float max);

private:
    std::uint64_t state_ = 0;
};

class Device {
public:
    Device(const DebugLog& log, const Trace& trace) : log_(log), trace_(trace) {}

    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform p) { platform_ = p; }
    bool isMobile() const {
        return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer;
    }
    // Whether the screen is worked by fingers: a phone's, or a browser's whose main pointer is
    // coarse (set by the page). The interface is then laid out for thumbs.
    bool touchScreen() const { return touchScreen_.value_or(isMobile()); }
    void setTouchScreen(bool touch) { touchScreen_ = touch; }
    bool internetReachable() const { return online_; }
    void setInternetReachable(bool online) { online_ = online; }

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int w, int h);

    Random& random() { return random_; }

    // Only web addresses that pass the settings' own rule (web_address.h) are opened, through
    // the desktop's opener started without a shell; anything else is refused with one log
    // line. Headless devices only record.
    bool openUrl(std::string_view url);
    static bool isWebAddress(std::string_view url);
    // Where a checked address goes instead of the desktop's opener (the browser build opens a
    // tab); returns whether it was opened.
    void setOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    void setHeadless(bool headless) { headless_ = headless; }
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // A short buzz of the player's hands: a pad's rumble, a phone's vibration, where the
    // window or the page has one (set by them); strength 0..1. Nothing headless.
    void vibrate(float strength, float seconds) {
        if (vibrator_) vibrator_(strength, seconds);
    }
    void setVibrator(std::function<void(float, float)> v) { vibrator_ = std::move(v); }

    // Asks the engine loop to quit (set by the engine).
    void setQuitHandler(std::function<void()> h) { quitHandler_ = std::move(h); }
    void quit();

private:
    const DebugLog& log_;
    const Trace& trace_;
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
    std::optional<bool> touchScreen_;
    bool online_ = true;
    bool headless_ = true;
    int width_ = 1920, height_ = 1080;
    Random random_;
    std::vector<std::string> opened_;
    std::function<void()> quitHandler_;
    std::function<bool(const std::string&)> opener_;
    std::function<void(float, float)> vibrator_;
};

}  // namespace gw
