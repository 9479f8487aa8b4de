// Laying out a site's furniture: candidates are tried in a fixed order from the level's number,
// so every run builds the same site, and each is kept only where it stands clear of everything
// a machine needs and of every piece kept before it.
#include "content/SiteDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/SiteRoad.h"
#include "content/SiteTerrain.h"

namespace {

constexpr float kDegrees = gw::kPi / 180;
// Room between a piece and a zone, the water or another piece.
constexpr float kZoneRoom = 3.0f;
constexpr float kPieceRoom = 1.0f;
// Room between a piece's middle and a machine's start, dig or stone marker, past its own size.
constexpr float kMarkerRoom = 9.0f;
// Room kept round each turn of the road, where a long machine swings wide: more the sharper
// the turn (from the least, for a road running straight on, to the most, for turning back).
constexpr float kTurnRoom = 8.5f;
constexpr float kHairpinRoom = 34.0f;
// The site fence stands this far inside the flat ground's edge.
constexpr float kFenceInset = 4.0f;
// The site fence keeps further from the road than its bounds: it is no guide to the way.
constexpr float kFenceRoadRoom = 16.0f;
// Spacing of the pieces along a line of bounds.
constexpr float kJoint = 0.15f;

// A footprint on the site's plane, its width along local x, turned by yaw degrees as the level
// data turns props (local x lies along (cos, -sin) of the plane).
struct Footprint {
    gw::Vec2 middle;
    float hx = 0, hz = 0, yaw = 0;

    gw::Vec2 toLocal(gw::Vec2 p) const {
        const float c = std::cos(yaw * kDegrees), s = std::sin(yaw * kDegrees);
        const gw::Vec2 d = p - middle;
        return {d.x * c - d.y * s, d.x * s + d.y * c};
    }
    gw::Vec2 toPlane(gw::Vec2 q) const {
        const float c = std::cos(yaw * kDegrees), s = std::sin(yaw * kDegrees);
        return {middle.x + q.x * c + q.y * s, middle.y - q.x * s + q.y * c};
    }
    float distance(gw::Vec2 p) const {
        const gw::Vec2 q = toLocal(p);
        return std::hypot(std::max(0.0f, std::fabs(q.x) - hx), std::max(0.0f, std::fabs(q.y) - hz));
    }
    // Points round its edge no more than half a metre apart, and its middle.
    std::vector<gw::Vec2> outline() const {
        std::vector<gw::Vec2> points{middle};
        const int nx = std::max(1, static_cast<int>(std::ceil(hx * 4))),
                  nz = std::max(1, static_cast<int>(std::ceil(hz * 4)));
        for (int i = 0; i <= nx; ++i) {
            const float x = -hx + 2 * hx * static_cast<float>(i) / static_cast<float>(nx);
            points.push_back(toPlane({x, -hz}));
            points.push_back(toPlane({x, hz}));
        }
        for (int i = 1; i < nz; ++i) {
            const float z = -hz + 2 * hz * static_cast<float>(i) / static_cast<float>(nz);
            points.push_back(toPlane({-hx, z}));
            points.push_back(toPlane({hx, z}));
        }
        return points;
    }
};

Footprint footprintOf(gw::Vec3 position, gw::Vec3 size, float yaw) {
    return {{position.x, position.z}, size.x / 2, size.z / 2, yaw};
}

float apart(const Footprint& a, const Footprint& b) {
    float d = 1e9f;
    for (gw::Vec2 p : a.outline()) d = std::min(d, b.distance(p));
    for (gw::Vec2 p : b.outline()) d = std::min(d, a.distance(p));
    return d;
}

gw::Vec2 flat(gw::Vec3 v) {
    return {v.x, v.z};
}

// Yaw that lays a piece's width along the direction d of the plane.
float yawAlong(gw::Vec2 d) {
    return std::atan2(-d.y, d.x) / kDegrees;
}

// Yaw that turns a piece's front (its local +z) towards the direction d.
float yawFacing(gw::Vec2 d) {
    return std::atan2(d.x, d.y) / kDegrees;
}

// Where a piece may stand and where not: the site's road, zones, markers and what stands there.
class Layout {
public:
    Layout(const TerrainSpec& spec, const LevelSite& site)
        : site_(site), road_(haulRoadLine(site)), flatRadius_(siteFlatRadius(spec, site)) {
        markers_.push_back(flat(site.start.position));
        if (site.dumperStart) markers_.push_back(flat(site.dumperStart->position));
        if (site.extraVehicle) markers_.push_back(flat(site.extraVehicle->position));
        if (site.digSpot) markers_.push_back(flat(*site.digSpot));
        for (gw::Vec3 s : site.stones) markers_.push_back(flat(s));
        for (const SiteZone& w : site.water)
            zones_.push_back(footprintOf(w.position, w.size, w.yaw));
        if (site.parking)
            zones_.push_back(
                footprintOf(site.parking->position, site.parking->size, site.parking->yaw));
        if (site.stoneZone)
            zones_.push_back(
                footprintOf(site.stoneZone->position, site.stoneZone->size, site.stoneZone->yaw));
        for (gw::Vec3 c : site.checkpoints) zones_.push_back(footprintOf(c, {5, 3, 2}, 0));
        for (const SiteProp& p : site.props)
            taken_.push_back(footprintOf(p.position, p.size, p.yaw));
        for (std::size_t i = 1; i + 1 < road_.size(); ++i) {
            const gw::Vec2 in = road_[i] - road_[i - 1], out = road_[i + 1] - road_[i];
            const float lengths = in.length() * out.length();
            const float cosine = lengths > 0 ? (in.x * out.x + in.y * out.y) / lengths : 1;
            const float sharpness = std::acos(std::clamp(cosine, -1.0f, 1.0f)) / gw::kPi;
            turns_.push_back({road_[i], kTurnRoom + (kHairpinRoom - kTurnRoom) * sharpness});
        }
    }

    const std::vector<gw::Vec2>& road() const { return road_; }
    float flatRadius() const { return flatRadius_; }

    // Keeps the piece if it stands clear, `room` metres from the pieces kept before it (a line
    // of bounds joins up); says whether it did.
    bool place(std::vector<SiteProp>& out, const SiteProp& p, float room = kPieceRoom,
               float roadRoom = kBoundsClearance) {
        const Footprint f = footprintOf(p.position, p.size, p.yaw);
        if (!clear(f, room, roadRoom)) return false;
        out.push_back(p);
        taken_.push_back(f);
        return true;
    }

private:
    bool clear(const Footprint& f, float room, float roadRoom) const {
        const std::vector<gw::Vec2> outline = f.outline();
        const float radius = std::hypot(f.hx, f.hz);
        for (gw::Vec2 p : outline) {
            if (p.length() > flatRadius_ - 1) return false;
            for (const SiteShape& s : site_.shapes)
                if (shapeCover(s, p.x, p.y, nullptr) > 0) return false;
            if (distanceToRoad(road_, p) < roadRoom) return false;
            for (const Turn& t : turns_)
                if ((p - t.at).length() < t.room) return false;
        }
        for (gw::Vec2 m : markers_)
            if ((f.middle - m).length() < radius + kMarkerRoom) return false;
        for (const Footprint& z : zones_)
            if (apart(f, z) < kZoneRoom) return false;
        for (const Footprint& t : taken_)
            if ((f.middle - t.middle).length() < radius + std::hypot(t.hx, t.hz) + room &&
                apart(f, t) < room)
                return false;
        return true;
    }

    const LevelSite& site_;
    std::vector<gw::Vec2> road_;
    float flatRadius_;
    struct Turn {
        gw::Vec2 at;
        float room;
    };
    std::vector<gw::Vec2> markers_;
    std::vector<Turn> turns_;
    std::vector<Footprint> zones_, taken_;
};

// A small fixed sequence of numbers from the level's number: the same site every run.
class Dice {
public:
    explicit Dice(int seed) : state_(static_cast<std::uint32_t>(seed) * 2654435761u + 12345u) {}
    float next() {  // 0 <= x < 1
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state_;
};

SiteProp piece(PropKind kind, gw::Vec2 at, float yaw, gw::Vec3 size) {
    SiteProp p;
    p.kind = kind;
    p.position = {at.x, 0, at.y};
    p.yaw = yaw;
    p.size = size;
    return p;
}

// What bounds a level's road: barriers, fences or earth berms by turns.
struct BoundKind {
    PropKind kind;
    gw::Vec3 size;
};
constexpr BoundKind kBounds[] = {
    {PropKind::Barrier, {3.6f, 0.85f, 0.6f}},
    {PropKind::Fence, {3.5f, 2.0f, 0.25f}},
    {PropKind::SpoilHeap, {5.5f, 1.4f, 2.6f}},
};

const BoundKind& boundFor(int level) {
    return kBounds[static_cast<std::size_t>(std::max(level - 1, 0)) % std::size(kBounds)];
}

void roadBounds(Layout& layout, int level, std::vector<SiteProp>& out) {
    const std::vector<gw::Vec2>& road = layout.road();
    const BoundKind& b = boundFor(level);
    const float offset = kBoundsClearance + b.size.z / 2 + 0.2f;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const gw::Vec2 a = road[i], d = road[i + 1] - road[i];
        const float length = d.length();
        if (length < 1) continue;
        const gw::Vec2 dir = d * (1 / length), side{-dir.y, dir.x};
        const float step = b.size.x + kJoint;
        for (float t = b.size.x / 2; t < length; t += step)
            for (float s : {-1.0f, 1.0f})
                layout.place(
                    out, piece(b.kind, a + dir * t + side * (s * offset), yawAlong(dir), b.size),
                    kJoint / 2);
    }
}

bool blocks(const std::vector<SiteProp>& pieces, const LevelSite& site, gw::Vec2 a, gw::Vec2 b) {
    std::vector<Footprint> solid;
    for (const SiteProp& p : pieces) solid.push_back(footprintOf(p.position, p.size, p.yaw));
    for (const SiteProp& p : site.props) solid.push_back(footprintOf(p.position, p.size, p.yaw));
    for (const SiteZone& w : site.water) solid.push_back(footprintOf(w.position, w.size, w.yaw));
    const float length = (b - a).length();
    for (float t = 0; t <= length; t += 0.25f) {
        const gw::Vec2 q = a + (b - a) * (length > 0 ? t / length : 0);
        for (const Footprint& f : solid)
            if (f.distance(q) == 0) return true;
    }
    return false;
}

// Where the road winds, a driver would cut straight across from its start to its goal: a row of
// bounds across that cut, where it runs furthest from the road, makes the road the way.
void closeTheCut(Layout& layout, const LevelSite& site, const BoundKind& b,
                 std::vector<SiteProp>& out) {
    const std::vector<gw::Vec2>& road = layout.road();
    if (road.size() < 3) return;
    const gw::Vec2 a = road.front(), goal = road.back();
    const float length = (goal - a).length();
    if (length < 1 || blocks(out, site, a, goal)) return;
    // The cut's points, furthest from the road first: the first where a piece stands across
    // the cut gets the row.
    std::vector<std::pair<float, gw::Vec2>> points;
    for (float t = 0; t <= length; t += 1) {
        const gw::Vec2 q = a + (goal - a) * (t / length);
        points.push_back({distanceToRoad(road, q), q});
    }
    std::sort(points.begin(), points.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    const gw::Vec2 dir = (goal - a) * (1 / length), across{-dir.y, dir.x};
    const float step = b.size.x + kJoint;
    for (const auto& [distance, q] : points) {
        if (distance < kBoundsClearance + b.size.x) return;
        if (!layout.place(out, piece(b.kind, q, yawAlong(across), b.size), kJoint / 2)) continue;
        for (float side : {1.0f, -1.0f})
            for (int i = 1; i <= 6; ++i)
                if (!layout.place(out,
                                  piece(b.kind, q + across * (side * step * static_cast<float>(i)),
                                        yawAlong(across), b.size),
                                  kJoint / 2))
                    break;
        return;
    }
}

// Mesh fence panels in a ring round the site, open wherever the road or a zone passes.
void siteFence(Layout& layout, std::vector<SiteProp>& out) {
    const gw::Vec3 panel{7.0f, 2.0f, 0.25f};
    const float r = layout.flatRadius() - kFenceInset - 1;
    if (r < 20) return;
    const int count = static_cast<int>(2 * gw::kPi * r / (panel.x + kJoint));
    for (int i = 0; i < count; ++i) {
        const float a = 2 * gw::kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const gw::Vec2 at{r * std::cos(a), r * std::sin(a)};
        const gw::Vec2 tangent{-std::sin(a), std::cos(a)};
        layout.place(out, piece(PropKind::Fence, at, yawAlong(tangent), panel), 0, kFenceRoadRoom);
    }
}

// The kit of a yard, largest first so the big pieces find room before the small ones fill it.
struct KitPiece {
    PropKind kind;
    gw::Vec3 size;
};
const std::vector<KitPiece> kOfficeYard = {
    {PropKind::SiteHut, {6.0f, 5.2f, 2.4f}},  // offices stacked two high
    {PropKind::SiteHut, {6.0f, 2.6f, 2.4f}}, {PropKind::Container, {6.06f, 2.59f, 2.44f}},
    {PropKind::PipeStack, {6, 1.5f, 3}},     {PropKind::Rebar, {6, 0.6f, 1.2f}},
    {PropKind::LightMast, {0.5f, 8, 0.5f}},  {PropKind::Toilet, {1.1f, 2.3f, 1.1f}},
    {PropKind::Toilet, {1.1f, 2.3f, 1.1f}},  {PropKind::Pallet, {1.2f, 1, 0.8f}},
    {PropKind::Pallet, {1.2f, 1, 0.8f}},     {PropKind::Pallet, {1.2f, 1, 0.8f}},
    {PropKind::Sign, {1, 2.2f, 0.2f}},
};
const std::vector<KitPiece> kWorkYard = {
    {PropKind::Scaffold, {7.5f, 6, 1.5f}},  {PropKind::ParkedMachine, {2.5f, 3, 6.5f}},
    {PropKind::SpoilHeap, {8, 3, 6}},       {PropKind::Container, {6.06f, 2.59f, 2.44f}},
    {PropKind::SpoilHeap, {6, 2.5f, 5}},    {PropKind::PipeStack, {6, 1.5f, 3}},
    {PropKind::LightMast, {0.5f, 8, 0.5f}}, {PropKind::Toilet, {1.1f, 2.3f, 1.1f}},
    {PropKind::Pallet, {1.2f, 1, 0.8f}},    {PropKind::Pallet, {1.2f, 1, 0.8f}},
    {PropKind::Rebar, {6, 0.6f, 1.2f}},     {PropKind::Sign, {1, 2.2f, 0.2f}},
};

void yard(Layout& layout, Dice& dice, gw::Vec2 centre, const std::vector<KitPiece>& kit,
          std::vector<SiteProp>& out) {
    constexpr int kTries = 48;
    for (const KitPiece& k : kit) {
        const float turn = dice.next() * 2 * gw::kPi;
        for (int i = 0; i < kTries; ++i) {
            const float a = turn + 2.399963f * static_cast<float>(i);  // golden-angle steps
            const float r = 13.0f + 20.0f * static_cast<float>(i % 8) / 8.0f;
            const gw::Vec2 at = centre + gw::Vec2{r * std::cos(a), r * std::sin(a)};
            if (layout.place(out, piece(k.kind, at, yawFacing(centre - at), k.size))) break;
        }
    }
}

void cranes(Layout& layout, Dice& dice, int count, std::vector<SiteProp>& out) {
    constexpr int kTries = 40;
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < kTries; ++i) {
            const float a = dice.next() * 2 * gw::kPi;
            const float r = 25.0f + dice.next() * (layout.flatRadius() - 35.0f);
            const gw::Vec2 at{r * std::cos(a), r * std::sin(a)};
            if (layout.place(out, piece(PropKind::Crane, at, dice.next() * 360, {3, 28, 3}))) break;
        }
}

}  // namespace

std::vector<SiteProp> dressSite(const TerrainSpec& spec, const LevelSite& site) {
    std::vector<SiteProp> out;
    Layout layout(spec, site);
    Dice dice(site.number);
    roadBounds(layout, site.number, out);
    closeTheCut(layout, site, boundFor(site.number), out);
    const std::vector<gw::Vec2>& road = layout.road();
    yard(layout, dice, road.front(), kOfficeYard, out);
    yard(layout, dice, road.back(), kWorkYard, out);
    cranes(layout, dice, 1 + site.number % 2, out);
    siteFence(layout, out);
    return out;
}
