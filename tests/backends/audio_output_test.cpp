// The sound output end to end: the real scenes play through an SDL audio device whose output
// SDL's file-writing driver keeps, and the tests read back what a player would hear.
#include "backends/audio/audio_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../content/GameWorld.h"
#include "content/SceneKit.h"
#include "platform/physics/testing.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "vehicle/GameController.h"

namespace {

// The disk driver writes interleaved float stereo frames to a file as the device plays.
class DiskAudio {
public:
    DiskAudio() : path_(::testing::TempDir() + "gw_audio_" + std::to_string(::getpid()) + ".raw") {
        std::filesystem::remove(path_);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        // Faster than real time, so the tests do not wait for the music to play out.
        ::setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    ~DiskAudio() { std::filesystem::remove(path_); }

    std::size_t frames() const {
        std::error_code ec;
        auto size = std::filesystem::file_size(path_, ec);
        return ec ? 0 : static_cast<std::size_t>(size) / kFrameBytes;
    }

    // The left channel of `count` frames from `from` on, once the device has written them.
    std::vector<float> after(std::size_t from, std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (frames() < from + count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<float> interleaved(count * 2);
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from * kFrameBytes));
        in.read(reinterpret_cast<char*>(interleaved.data()),
                static_cast<std::streamsize>(count * kFrameBytes));
        EXPECT_EQ(static_cast<std::size_t>(in.gcount()), count * kFrameBytes) << "output too short";
        std::vector<float> left(count);
        for (std::size_t i = 0; i < count; ++i) left[i] = interleaved[2 * i];
        return left;
    }

    // What is heard from now on, once the buffers mixed before the last change have passed.
    std::vector<float> next(std::size_t count) const { return after(frames() + kSettle, count); }

private:
    static constexpr std::size_t kFrameBytes = 2 * sizeof(float);
    // The device's buffer and the file's own buffering, with room to spare.
    static constexpr std::size_t kSettle = 8192;
    std::string path_;
};

float rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
}

int zeroCrossings(const std::vector<float>& v) {
    int n = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        if ((v[i - 1] < 0) != (v[i] < 0)) ++n;
    return n;
}

struct SoundWorld : GameWorld {
    DiskAudio disk;  // before the output, which opens the device
    std::unique_ptr<gw::AudioOutput> out;

    void open() {
        out = std::make_unique<gw::AudioOutput>(engine);
        ASSERT_TRUE(out->deviceOpen());
        ASSERT_EQ(out->sampleRate(), 44100);
    }
    void click(const std::string& name) {
        gw::GameObject* o = engine.find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<gw::Button>()->click();
        engine.runFrames(1);
    }
    void callOn(const char* cls, const char* op, gw::Arg arg) {
        gw::Component* c = engine.findComponent(cls);
        ASSERT_NE(c, nullptr) << cls;
        engine.registry().call(*c, op, arg, engine.log());
        engine.runFrames(1);
    }
    void level1(int sound, int music) {
        engine.store().setInt("levelno", 1);
        engine.store().setString("Mode_selection", "CareerMode");
        engine.store().setInt("sound", sound);
        engine.store().setInt("music", music);
        load(4, 5);
    }
};

constexpr std::size_t kQuarterSecond = 11025;

TEST(SoundOutput, AButtonClickPutsTheClicksSamplesInTheOutput) {
    SoundWorld w;
    w.engine.store().setInt("music", 1);  // the menu's music off: only the click is heard
    w.open();
    w.load(1, 5);
    const std::size_t mark = w.disk.frames();
    std::vector<float> before = w.disk.next(kQuarterSecond);
    EXPECT_LT(rms(before), 1e-4f);

    const auto clickSamples = gameSounds().click->sampleData();
    const std::vector<float>& click = *clickSamples;  // 22050 Hz
    const std::size_t from = w.disk.frames();
    w.click("SettingButton");
    std::vector<float> heard = w.disk.after(mark > from ? mark : from, 4 * kQuarterSecond);
    // The output is silent up to the click; the clip starts with a zero, so the first sound is
    // the output's second sample of it.
    std::size_t first = 0;
    while (first < heard.size() && heard[first] == 0.0f) ++first;
    ASSERT_LT(first, heard.size()) << "nothing was heard";
    ASSERT_GE(first, 1u);
    const std::size_t at = first - 1;
    // Past the start's fade, at the output's 44.1 kHz every second sample is one of the clip's,
    // at the effects' full volume.
    const std::size_t fade = 2 * 441, tail = 2 * 300;
    for (std::size_t i = fade / 2; 2 * i + tail < 2 * click.size(); ++i)
        ASSERT_NEAR(heard[at + 2 * i], click[i], 1e-4f) << "clip sample " << i;
    // And nothing else comes after it.
    float after = 0;
    for (std::size_t i = at + 2 * click.size() + 2; i < heard.size(); ++i)
        after = std::max(after, std::fabs(heard[i]));
    EXPECT_EQ(after, 0.0f);
}

TEST(SoundOutput, MusicStopsOnPauseAndComesBackOnResume) {
    SoundWorld w;
    w.open();
    w.level1(1, 0);  // effects off, music on
    EXPECT_GT(rms(w.disk.next(kQuarterSecond)), 0.02f);
    w.callOn("Generic_UI_Controllers", "Generic_UI_Controllers.GamePause", true);
    EXPECT_EQ(w.engine.timeScale(), 0.0f);
    EXPECT_LT(rms(w.disk.next(kQuarterSecond)), 1e-4f);
    w.callOn("Generic_UI_Controllers", "Generic_UI_Controllers.GamePause", false);
    EXPECT_GT(rms(w.disk.next(kQuarterSecond)), 0.02f);
}

TEST(SoundOutput, MutingSoundAndMusicInTheSettingsSilencesTheOutput) {
    SoundWorld w;
    w.open();
    w.load(1, 5);
    EXPECT_GT(rms(w.disk.next(kQuarterSecond)), 0.02f);
    w.click("SettingButton");
    w.engine.runFrames(60);
    w.click("MusicButton");
    w.click("SoundButton");
    ASSERT_EQ(w.engine.store().getInt("music"), 1);
    ASSERT_EQ(w.engine.store().getInt("sound"), 1);
    EXPECT_LT(rms(w.disk.next(kQuarterSecond)), 1e-4f);
}

TEST(SoundOutput, TheEngineSoundRisesWithTheRevs) {
    SoundWorld w;
    w.open();
    w.level1(0, 1);  // music off: the engine alone
    auto* buttons = w.engine.findComponent<GameController>();
    ASSERT_NE(buttons, nullptr);
    gw::WheeledVehicleController* car = buttons->carControls.get();
    ASSERT_NE(car, nullptr);
    // No physics steps while the clock stands, so the revs stay as set.
    w.engine.setTimeScale(0);
    auto pitchAt = [&](float rpm) {
        gw::testhooks::setDriveState(*car, 3, rpm, rpm / 400);
        w.engine.runFrames(1);
        std::vector<float> heard = w.disk.next(4 * kQuarterSecond);
        EXPECT_GT(rms(heard), 0.02f) << rpm;
        return zeroCrossings(heard);
    };
    const int idle = pitchAt(car->minRpm);
    const int middle = pitchAt((car->minRpm + car->maxRpm) / 2);
    const int top = pitchAt(car->maxRpm);
    EXPECT_GT(middle, idle * 1.3);
    EXPECT_GT(top, middle * 1.3);
}

TEST(SoundOutput, WithoutAnAudioDevicePlayGoesOnSilentWithOneLogLine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    GameWorld w;
    std::vector<std::string> lines;
    w.engine.log().setSink([&](std::string_view l) { lines.emplace_back(l); });
    gw::AudioOutput out(w.engine);
    EXPECT_FALSE(out.deviceOpen());
    w.load(1, 30);
    w.engine.find("SettingButton")->getComponent<gw::Button>()->click();
    w.engine.runFrames(30);
    int told = 0;
    for (const auto& l : lines)
        if (l.find("No audio device") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
}

}  // namespace
