#include "audio/LightningEffect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/device.h"
#include "tests/support/frames.h"
#include "tests/support/scenes.h"

namespace {

// A power of two, so game times add up exactly and "exactly 10 s" can be checked as such.
constexpr double kDt = 1.0 / 64.0;

struct StormOptions {
    float minDelay = 6;
    float maxDelay = 15;
    bool thunder = true;
    std::uint64_t seed = 1;
};

// The storm in a scene of its own; every frame notes when the light changes and when the thunder
// starts, on the game clock.
class Storm {
public:
    explicit Storm(StormOptions options) {
        engine.device().random().setSeed(options.seed);
        engine.trace().setListener([this](std::string_view kind, std::string_view details) {
            if (kind == "sound" && details == "thunder play clap")
                thunders.push_back(engine.time().time);
        });
        gwtest::loadScene(
            engine,
            [this, options](gw::Engine& e) {
                auto& sky = e.createObject("sky");
                light = &sky.addComponent<gw::Light>();
                auto& storm = e.createObject("storm").addComponent<LightningEffect>();
                storm.lightningLight = light;
                storm.minStrikeDelay = options.minDelay;
                storm.maxStrikeDelay = options.maxDelay;
                if (options.thunder) {
                    auto& t = e.createObject("thunder").addComponent<gw::AudioSource>();
                    t.clip = gw::makeClip("clap", 2);
                    storm.thunderAudio = &t;
                }
                effect = &storm;
            },
            "Rain");
    }

    void run(double seconds) {
        gwtest::runSeconds(engine, seconds, kDt, [this] {
            if (engine.time().frameCount == 1) startedAt = engine.time().time;
            const bool on = light->enabled();
            if (on != lit) (on ? ons : offs).push_back(engine.time().time);
            lit = on;
        });
    }

    gw::Engine engine;
    gw::Light* light = nullptr;
    LightningEffect* effect = nullptr;
    bool lit = false;
    double startedAt = -1;
    std::vector<double> ons, offs, thunders;
};

TEST(LightningEffectTest, TheLightIsOffFromTheFirstFrame) {
    Storm storm({});
    ASSERT_TRUE(storm.light->enabled());
    storm.run(kDt);
    EXPECT_FALSE(storm.light->enabled());
}

TEST(LightningEffectTest, StrikesComeExactlyTheDelayAfterTheStartAndAfterEachThunder) {
    Storm storm({.minDelay = 10, .maxDelay = 10});
    storm.run(45);
    ASSERT_GE(storm.ons.size(), 4u);
    ASSERT_GE(storm.thunders.size(), 3u);
    EXPECT_DOUBLE_EQ(storm.ons.front(), storm.startedAt + 10);

    std::size_t next = 0;
    for (double thunder : storm.thunders) {
        // The thunder comes 0.5 s after the last flash has gone dark (its own dark wait first).
        double lastOff = 0;
        for (double off : storm.offs)
            if (off < thunder) lastOff = off;
        EXPECT_GE(thunder - lastOff, 0.55 - 1e-9);
        EXPECT_LE(thunder - lastOff, 0.7 + 2 * kDt);
        while (next < storm.ons.size() && storm.ons[next] <= thunder) ++next;
        if (next < storm.ons.size()) {
            EXPECT_DOUBLE_EQ(storm.ons[next], thunder + 10);
        }
    }
}

TEST(LightningEffectTest, WithoutThunderTheStrikesKeepTheirRhythmWithoutTheThunderWait) {
    Storm storm({.minDelay = 10, .maxDelay = 10, .thunder = false});
    storm.run(45);
    ASSERT_GE(storm.ons.size(), 4u);
    EXPECT_DOUBLE_EQ(storm.ons.front(), storm.startedAt + 10);
    int strikes = 0;
    for (std::size_t i = 1; i < storm.ons.size(); ++i) {
        const double gap = storm.ons[i] - storm.offs[i - 1];
        if (gap < 1) continue;  // a flash of the same strike
        ++strikes;
        // Only the last dark wait lies between the flash and the next strike's delay.
        EXPECT_GE(gap, 10.05 - 1e-9);
        EXPECT_LE(gap, 10.2 + 2 * kDt);
    }
    EXPECT_GE(strikes, 3);
}

TEST(LightningEffectTest, EveryStrikeHasTwoOrThreeFlashes) {
    std::vector<int> seen(5, 0);
    for (std::uint64_t seed : {1u, 7u, 42u, 1234u}) {
        Storm storm({.minDelay = 0.5f, .maxDelay = 0.5f, .thunder = false, .seed = seed});
        storm.run(120);
        ASSERT_EQ(storm.ons.size(), storm.offs.size() + (storm.lit ? 1 : 0));
        // Flashes of one strike are at most 0.2 s (and a frame) apart; strikes 0.55 s or more.
        std::vector<int> counts{1};
        for (std::size_t i = 1; i < storm.ons.size(); ++i) {
            if (storm.ons[i] - storm.offs[i - 1] > 0.4) {
                counts.push_back(1);
            } else {
                ++counts.back();
            }
        }
        counts.pop_back();  // the strike under way when the run stopped may be cut short
        ASSERT_GE(counts.size(), 50u);
        for (int n : counts) {
            ASSERT_GE(n, 2) << "seed " << seed;
            ASSERT_LE(n, 3) << "seed " << seed;
            ++seen[static_cast<std::size_t>(n)];
        }
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST(LightningEffectTest, NoFlashWhileTheGameIsPaused) {
    Storm storm({.minDelay = 2, .maxDelay = 2});
    storm.run(1);
    storm.engine.setTimeScale(0);
    storm.run(30);
    EXPECT_TRUE(storm.ons.empty());
    storm.engine.setTimeScale(1);
    storm.run(1.1);
    ASSERT_EQ(storm.ons.size(), 1u);
    EXPECT_DOUBLE_EQ(storm.ons.front(), storm.startedAt + 2);
}

TEST(LightningEffectTest, AReactivatedStormStaysDark) {
    Storm storm({.minDelay = 1, .maxDelay = 1});
    storm.run(0.5);
    storm.effect->gameObject().setActive(false);
    storm.effect->gameObject().setActive(true);
    storm.run(10);
    EXPECT_TRUE(storm.ons.empty());
}

}  // namespace
