/*
 * Turns poses that arrive at uneven frame times into a list whose index alone gives the time, so
 * no times are stored. PoseAt divides by the same step to find the two neighbouring samples. Parse
 * fills a fresh track and hands it over only when the whole text has passed its checks.
 */
#include "ui/GhostTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

void GhostTrack::Record(double time, const Pose& pose) {
    // At time 0.35 an empty track gets four copies, for 0, 0.1, 0.2 and 0.3. The 1e-9 slack below
    // admits a product that lands just above the time, as 3 * 0.1 does above 0.3.
    if (!std::isfinite(time) || time < 0 || samples_.size() >= kMaxSamples) return;
    // Sample n belongs to time n * kStep; a long frame repeats the pose for the steps it skipped.
    while (static_cast<double>(samples_.size()) * kStep <= time + 1e-9 &&
           samples_.size() < kMaxSamples)
        samples_.push_back(pose);
}

std::optional<GhostTrack::Pose> GhostTrack::PoseAt(double time) const {
    if (samples_.empty() || !std::isfinite(time)) return std::nullopt;
    const double at = std::max(0.0, time / kStep);
    const std::size_t last = samples_.size() - 1;
    // Past this return i + 1 is a valid index. Time 0.25 gives 2.5: samples 2 and 3, mixed half
    // and half.
    if (at >= static_cast<double>(last)) return samples_[last];
    const auto i = static_cast<std::size_t>(at);
    const float t = static_cast<float>(at - static_cast<double>(i));
    const Pose& a = samples_[i];
    const Pose& b = samples_[i + 1];
    return Pose{gw::lerp(a.position, b.position, t), gw::slerp(a.rotation, b.rotation, t)};
}

std::string GhostTrack::ToText() const {
    std::string out = "gwghost 1\n";
    char line[192];
    for (const Pose& p : samples_) {
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.6f %.6f %.6f %.6f\n",
                      static_cast<double>(p.position.x), static_cast<double>(p.position.y),
                      static_cast<double>(p.position.z), static_cast<double>(p.rotation.x),
                      static_cast<double>(p.rotation.y), static_cast<double>(p.rotation.z),
                      static_cast<double>(p.rotation.w));
        out += line;
    }
    return out;
}

std::optional<GhostTrack> GhostTrack::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<GhostTrack> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "gwghost 1") return fail("not a ghost file (line 1)");
    GhostTrack track;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        if (track.samples_.size() >= kMaxSamples) return fail("too many samples");
        float v[7];
        std::istringstream fields(line);
        for (float& f : v)
            if (!(fields >> f) || !std::isfinite(f))
                return fail("bad sample on line " + std::to_string(lineNo));
        std::string rest;
        if (fields >> rest) return fail("bad sample on line " + std::to_string(lineNo));
        const gw::Quat q{v[3], v[4], v[5], v[6]};
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Rounding to six decimals leaves the length slightly off 1, so a small error passes and
        // is normalised away below. A length that overflows to infinity fails here too.
        if (std::fabs(len - 1) > 0.01f)
            return fail("rotation not a unit quaternion on line " + std::to_string(lineNo));
        track.samples_.push_back({{v[0], v[1], v[2]}, q.normalized()});
    }
    if (track.samples_.empty()) return fail("no samples");
    return track;
}
