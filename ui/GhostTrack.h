// A recorded run: the driven machine's pose sampled at a fixed game-time step, read back at any
// time in between by interpolation, and kept as a small text file ("gwghost 1", the step, then one
// line per sample: x y z qx qy qz qw). Reading a damaged file gives nothing and says why.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

class GhostTrack {
public:
    struct Pose {
        gw::Vec3 position;
        gw::Quat rotation;
    };

    static constexpr double kStep = 0.1;               // seconds of game time between samples
    static constexpr std::size_t kMaxSamples = 36000;  // an hour at 10 Hz

    // Called every frame with the run's game time (from its start); keeps one sample per step.
    void Record(double time, const Pose& pose);
    // The pose at a time of the run: between two samples interpolated, clamped at both ends.
    // Nothing before the first sample is recorded.
    std::optional<Pose> PoseAt(double time) const;
    bool empty() const { return samples_.empty(); }
    const std::vector<Pose>& samples() const { return samples_; }

    std::string ToText() const;
    // The track in a text from ToText; nothing (and the reason in `error`) when it is damaged.
    static std::optional<GhostTrack> Parse(const std::string& text, std::string* error = nullptr);

private:
    std::vector<Pose> samples_;
};
