// Level data: a JSON document in (read by the engine), checked structs out.
#include "content/SiteData.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

#include "content/SiteDressing.h"
#include "core/LevelTable.h"
#include "platform/data_paths.h"
#include "platform/document.h"
#include "platform/escape.h"
#include "platform/input_file.h"

namespace {

using gw::DocNode;

// File names and keys come from outside: a message quoting them stays one line.
std::string shown(const std::string& text) {
    return gw::escapeControlBytes(text);
}

// The shipped file is some 12 KiB; even every list at its cap stays well below this.
constexpr std::size_t kMaxSiteDataBytes = 4 * gw::kMiB;
constexpr std::uint64_t kMaxSeed = 0xFFFFFFFFu;
// Longest lists a level may hold: far beyond any real site, small enough that a damaged or
// hostile file cannot make the scene take minutes to build.
constexpr std::size_t kMaxCheckpoints = 1000;
// Caps a level's water list. The messages in level() spell these caps out as text, so a changed
// cap needs its message changed as well.
constexpr std::size_t kMaxZones = 100;
constexpr std::size_t kMaxStones = 1000;
constexpr std::size_t kMaxProps = 500;
// No prop is larger than this on any side: a crane's mast is some 30 m high.
constexpr float kMaxPropSide = 60;
constexpr std::size_t kMaxShapes = 50;
// Levels beyond the game's own, each with its play; the level selection shows them all.
constexpr std::size_t kMaxLevels = 99;
// No shape of the ground is wider or longer than a site's terrain.
constexpr float kMaxShapeExtent = 500;
// A ramp a loaded truck still climbs: at most this much rise per metre along it.
constexpr float kMaxRampGrade = 0.25f;

// Ties a prop kind to its word in the file and to the size it has when the file gives none.
struct KindName {
    PropKind kind;
    const char* name;
    gw::Vec3 size;
};
// The single source for propKindName(), propKindFromName() and defaultPropSize(). A kind without a
// row here could not be named in a file, and would fall back to the name prop and a 1 x 1 x 1
// size.
constexpr KindName kKinds[] = {
    {PropKind::Fence, "fence", {6, 2, 0.2f}},
    {PropKind::Cone, "cone", {0.4f, 0.7f, 0.4f}},
    {PropKind::Barrier, "barrier", {2, 0.9f, 0.6f}},
    {PropKind::Container, "container", {6, 2.6f, 2.4f}},
    {PropKind::SiteHut, "site hut", {6, 2.8f, 3}},
    {PropKind::PipeStack, "pipe stack", {6, 1.5f, 3}},
    {PropKind::Pallet, "pallet", {1.2f, 1, 1.2f}},
    {PropKind::SandPile, "sand pile", {6, 2.5f, 6}},
    {PropKind::GravelPile, "gravel pile", {7, 3, 7}},
    {PropKind::Crane, "crane", {3, 25, 3}},
    {PropKind::LightMast, "light mast", {0.5f, 8, 0.5f}},
    {PropKind::Sign, "sign", {1, 2.2f, 0.2f}},
    {PropKind::Tree, "tree", {3, 7, 3}},
    {PropKind::Rock, "rock", {2.5f, 1.6f, 2.5f}},
    {PropKind::Toilet, "toilet", {1.1f, 2.3f, 1.1f}},
    {PropKind::Scaffold, "scaffold", {7.5f, 6, 1.5f}},
    {PropKind::SpoilHeap, "spoil heap", {8, 3, 6}},
    {PropKind::Rebar, "rebar", {6, 0.6f, 1.2f}},
    {PropKind::ParkedMachine, "parked machine", {2.5f, 3, 6.5f}},
};

// The same pairing for enums that need only a name. As a template it lets nameOf() and choice()
// serve each such table, with the row count deduced from the array.
template <class E>
struct Named {
    E value;
    const char* name;
};
// These words are the file's vocabulary: renaming one makes files that use the old word fail in
// choice().
constexpr Named<TimeOfDay> kTimes[] = {{TimeOfDay::Morning, "morning"},
                                       {TimeOfDay::Noon, "noon"},
                                       {TimeOfDay::Afternoon, "afternoon"},
                                       {TimeOfDay::Overcast, "overcast"}};
constexpr Named<Soil> kSoils[] = {{Soil::PackedEarth, "packed earth"},
                                  {Soil::Clay, "clay"},
                                  {Soil::Sandy, "sandy"},
                                  {Soil::Chalk, "chalk"}};
constexpr Named<Skyline> kSkylines[] = {
    {Skyline::Trees, "trees"}, {Skyline::Hills, "hills"}, {Skyline::Town, "town"}};

// The way from value to word; choice() goes the other way. A value without a row gives a question
// mark rather than a null pointer, so callers can print the result unchecked.
template <class E, std::size_t N>
const char* nameOf(const Named<E> (&table)[N], E value) {
    for (const Named<E>& n : table)
        if (n.value == value) return n.name;
    return "?";
}

// Thrown with the entry's path; turned into the one-line error at the top.
struct DataError : std::runtime_error {
    // The path from the top of the document, such as levels[2].props[0].size. The readers below
    // build it up as they descend, each adding its own key or index.
    std::string where;
    DataError(std::string w, const std::string& what)
        : std::runtime_error(what), where(std::move(w)) {}
};

// Every coordinate, size and angle passes through here, so later code can count on finite values
// within a million either way; the bounds themselves are accepted. The range is tested on the
// double, before the cast to float could round it.
float number(const DocNode& j, const std::string& where) {
    if (!j.isNumber()) throw DataError(where, "expected a number");
    double v = j.number();
    if (!std::isfinite(v) || v > 1e6 || v < -1e6) throw DataError(where, "number out of range");
    return static_cast<float>(v);
}

// Needs exactly three elements. Each gets its own path, so a bad height in an origin is reported
// as origin[1].
gw::Vec3 vec3(const DocNode& j, const std::string& where) {
    if (!j.isArray() || j.size() != 3) throw DataError(where, "expected [x, y, z]");
    return {number(j[0], where + "[0]"), number(j[1], where + "[1]"), number(j[2], where + "[2]")};
}

// Fetches a required key. As it also refuses anything but an object, readers that begin with it
// can test optional keys with has() afterwards. An empty path stands for the top of the document:
// a missing terrain is then reported as terrain, without a leading dot.
DocNode member(const DocNode& obj, const char* key, const std::string& where) {
    if (!obj.isObject()) throw DataError(where.empty() ? "(top)" : where, "expected an object");
    if (!obj.has(key))
        throw DataError(where.empty() ? std::string(key) : where + "." + key, "missing");
    return obj[key];
}

// Position is required; without a yaw the pose keeps SitePose's default.
SitePose pose(const DocNode& j, const std::string& where) {
    SitePose p;
    p.position = vec3(member(j, "position", where), where + ".position");
    if (j.has("yaw")) p.yaw = number(j["yaw"], where + ".yaw");
    return p;
}

SiteZone zone(const DocNode& j, const std::string& where) {
    SiteZone z;
    z.position = vec3(member(j, "position", where), where + ".position");
    z.size = vec3(member(j, "size", where), where + ".size");
    // A zero side is refused too, as a zone without volume could hold nothing.
    if (z.size.x <= 0 || z.size.y <= 0 || z.size.z <= 0)
        throw DataError(where + ".size", "sizes must be positive");
    if (j.has("yaw")) z.yaw = number(j["yaw"], where + ".yaw");
    return z;
}

SiteProp prop(const DocNode& j, const std::string& where) {
    SiteProp p;
    const DocNode kind = member(j, "kind", where);
    if (!kind.isString()) throw DataError(where + ".kind", "expected the name of a kind");
    // Matches the whole word, case included. The unknown word is quoted in the message, since it
    // comes from the file.
    std::optional<PropKind> k = propKindFromName(kind.string());
    if (!k) throw DataError(where + ".kind", "unknown kind " + gw::quoteValue(kind.string()));
    p.kind = *k;
    p.position = vec3(member(j, "position", where), where + ".position");
    if (j.has("yaw")) p.yaw = number(j["yaw"], where + ".yaw");
    // The kind must be known by now, as it picks the default; a size in the file then replaces all
    // three sides, not single ones.
    p.size = defaultPropSize(p.kind);
    if (j.has("size")) {
        p.size = vec3(j["size"], where + ".size");
        if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0)
            throw DataError(where + ".size", "sizes must be positive");
        // Tested only for a size from the file; the defaults in kKinds are all well under the
        // limit.
        if (p.size.x > kMaxPropSide || p.size.y > kMaxPropSide || p.size.z > kMaxPropSide)
            throw DataError(where + ".size", "at most 60 m on a side");
    }
    return p;
}

struct ShapeName {
    ShapeKind kind;
    const char* name;
};
constexpr ShapeName kShapes[] = {
    {ShapeKind::Pit, "pit"}, {ShapeKind::Embankment, "embankment"}, {ShapeKind::Ramp, "ramp"}};

// For lengths that must be above 0 and no more than a limit, the limit itself included. The
// message prints the limit as a whole number, so a fractional one would read wrong.
float positiveUpTo(const DocNode& j, const std::string& where, float most) {
    float v = number(j, where);
    if (v <= 0) throw DataError(where, "must be positive");
    if (v > most)
        throw DataError(where, "at most " + std::to_string(static_cast<int>(most)) + " m");
    return v;
}

// The heights a shape reaches stay inside the terrain's height range.
void checkHeight(float h, const TerrainSpec& t, const std::string& where) {
    // The corner's y is the floor and the height of the terrain's size is added to get the top:
    // with a corner at -10 and a height of 30, a shape may reach from -10 to 20. Both ends are
    // allowed.
    if (h < t.corner.y) throw DataError(where, "below the terrain's floor");
    if (h > t.corner.y + t.size.y) throw DataError(where, "above the terrain's top");
}

// Needs the finished terrain spec to judge heights, which is why parseSiteData() reads the terrain
// before the levels.
SiteShape shape(const DocNode& j, const std::string& where, const TerrainSpec& t) {
    SiteShape s;
    const DocNode kind = member(j, "kind", where);
    if (!kind.isString()) throw DataError(where + ".kind", "expected the name of a kind");
    std::optional<ShapeKind> k = shapeKindFromName(kind.string());
    if (!k) throw DataError(where + ".kind", "unknown kind " + gw::quoteValue(kind.string()));
    s.kind = *k;
    s.position = vec3(member(j, "position", where), where + ".position");
    s.width = positiveUpTo(member(j, "width", where), where + ".width", kMaxShapeExtent);
    s.length = positiveUpTo(member(j, "length", where), where + ".length", kMaxShapeExtent);
    if (j.has("yaw")) s.yaw = number(j["yaw"], where + ".yaw");
    if (j.has("side")) s.side = positiveUpTo(j["side"], where + ".side", kMaxShapeExtent);
    // This is the height at the shape's position; a ramp's other height is checked below, once its
    // rise is known.
    checkHeight(s.position.y, t, where + ".position[1]");
    if (s.kind == ShapeKind::Ramp) {
        // Required for a ramp, and may be negative for one that goes down. The grade test uses the
        // length read above: a ramp 40 m long may rise or fall by at most 10 m.
        s.rise = number(member(j, "rise", where), where + ".rise");
        if (std::fabs(s.rise) > kMaxRampGrade * s.length)
            throw DataError(where + ".rise", "too steep to drive (at most 1 m in 4 of its length)");
        checkHeight(s.position.y + s.rise, t, where + ".rise");
    } else if (j.has("rise")) {
        // Refused rather than ignored, so a rise given to a pit or an embankment does not go
        // unnoticed.
        throw DataError(where + ".rise", "only a ramp rises");
    }
    return s;
}

// Turns a word of the file into the enum value beside it in the table. A value that is not a
// string takes the same way out as an unknown word, so both get the list of accepted words.
template <class E, std::size_t N>
E choice(const DocNode& j, const std::string& where, const Named<E> (&table)[N]) {
    if (j.isString())
        for (const Named<E>& n : table)
            if (j.string() == n.name) return n.value;
    // Built from the table, so a new row shows up in the message by itself.
    std::string names;
    for (const Named<E>& n : table) names += std::string(names.empty() ? "" : ", ") + n.name;
    throw DataError(where, "expected one of " + names);
}

SiteLook look(const DocNode& j, const std::string& where) {
    // All fields of a look are optional, so no call to member() would catch a value that is not an
    // object.
    if (!j.isObject()) throw DataError(where, "expected an object");
    SiteLook l;
    if (j.has("time")) l.time = choice(j["time"], where + ".time", kTimes);
    if (j.has("soil")) l.soil = choice(j["soil"], where + ".soil", kSoils);
    if (j.has("skyline")) l.skyline = choice(j["skyline"], where + ".skyline", kSkylines);
    return l;
}

// Reads a key that may be absent, with the reader passed in, such as pose, zone or vec3. An absent
// key gives an empty optional; one that is present but wrong still throws, so a mistake is not
// taken for an omission. The result type follows from the reader's.
template <class F>
auto optionalOf(const DocNode& j, const char* key, const std::string& where, F read)
    -> std::optional<decltype(read(j, where))> {
    if (!j.has(key)) return std::nullopt;
    return read(j[key], where + "." + key);
}

// A level's play: what it asks of the player, read into the level table's row.
constexpr std::size_t kMaxObjective = 200;
constexpr Named<levels::Vehicle> kPlayVehicles[] = {{levels::Vehicle::Dumper, "dumper"},
                                                    {levels::Vehicle::Excavator, "excavator"}};
constexpr Named<levels::Load> kPlayLoads[] = {
    {levels::Load::Sand, "sand"}, {levels::Load::Pipes, "pipes"}, {levels::Load::Stones, "stones"}};

// Turns the few words of a play into the rules the game runs on: task counts, the waiting dumper
// and the parking scene. There are three outcomes: a digging level, a sand delivery, or a drive to
// the parking zone that ends in a cut scene. It looks at parking, dumperStart and digSpot in the
// site, so level() must have read those first.
levels::LevelRules play(const DocNode& j, const std::string& where, const LevelSite& site) {
    if (!j.isObject()) throw DataError(where, "expected an object");
    // Unknown keys are refused so that a misspelt optional one, such as laod, does not quietly
    // leave the level without its load.
    for (const std::string& key : j.keys())
        if (key != "objective" && key != "vehicle" && key != "load" && key != "dig")
            throw DataError(where + "." + shown(key),
                            "unknown field (a play has objective, vehicle, load and dig)");
    levels::LevelRules r;
    const DocNode text = member(j, "objective", where);
    // The limit counts bytes, not letters, so text outside ASCII in UTF-8 gets fewer characters.
    // Comparing with the escaped form refuses text with control bytes, line breaks among them.
    if (!text.isString() || text.string().empty() || text.string().size() > kMaxObjective ||
        shown(text.string()) != text.string())
        throw DataError(where + ".objective", "expected a line of text of at most 200 bytes");
    r.objective = text.string();
    r.vehicle = choice(member(j, "vehicle", where), where + ".vehicle", kPlayVehicles);
    const bool dumper = r.vehicle == levels::Vehicle::Dumper;
    if (j.has("load")) {
        r.load = choice(j["load"], where + ".load", kPlayLoads);
        // Checked after the word itself, so an unknown load is reported as such for either
        // vehicle.
        if (!dumper) throw DataError(where + ".load", "only the dumper carries a load");
    }
    if (j.has("dig") && !j["dig"].isBool())
        throw DataError(where + ".dig", "expected true or false");
    // An absent dig passes the check above, so this read relies on a missing key giving false. A
    // dig of false is accepted for the dumper as well.
    if (j["dig"].boolean()) {
        if (dumper) throw DataError(where + ".dig", "only the excavator digs");
        if (!site.dumperStart || !site.digSpot)
            throw DataError(where + ".dig", "a digging level needs dumperStart and digSpot");
        // A digging level is complete here: it returns before the parking check and gets one
        // excavator task and no cut scene set.
        r.dig = levels::WaitingDumper::FrozenAtOnce;
        r.minimap = false;
        r.excavatorTasks = 1;
        return r;
    }
    // Applies to sand as well, since the dumper parks at the drop site before it tips.
    if (!site.parking) throw DataError(where, "a level driven to its parking zone needs parking");
    if (r.load == levels::Load::Sand) {
        // Parked at the drop site, then tipped out: two tasks, no parking scene.
        r.dumperTasks = 2;
        return r;
    }
    // The parking scene shows the machine that was driven and what it carried, and parking is the
    // level's one task, counted for that vehicle.
    r.cutScene.machine = dumper ? levels::Machine::Dumper : levels::Machine::Excavator;
    r.cutScene.load = r.load;
    (dumper ? r.dumperTasks : r.excavatorTasks) = 1;
    return r;
}

// Reads one level in an order that matters: play() looks at fields filled earlier, and shape()
// needs the terrain. The first fault throws, so a level that is returned has passed each check
// here. Optional parts that are absent stay empty.
LevelSite level(const DocNode& j, const std::string& where, int expectedNumber,
                const TerrainSpec& t) {
    LevelSite l;
    const DocNode num = member(j, "number", where);
    // The number repeats the place in the list, counted from 1: the entry levels[4] must say 5. A
    // level inserted or moved without renumbering is caught here.
    if (!num.isInteger() || num.integer() != expectedNumber)
        throw DataError(where + ".number", "expected " + std::to_string(expectedNumber) +
                                               " (levels are listed in order)");
    l.number = expectedNumber;
    l.origin = vec3(member(j, "origin", where), where + ".origin");
    l.start = pose(member(j, "start", where), where + ".start");
    l.dumperStart = optionalOf(j, "dumperStart", where, pose);
    const DocNode cps = member(j, "checkpoints", where);
    if (!cps.isArray() || cps.size() == 0)
        throw DataError(where + ".checkpoints", "needs at least one checkpoint");
    // The size is tested before the loop, so an oversized list is refused without reading its
    // entries.
    if (cps.size() > kMaxCheckpoints)
        throw DataError(where + ".checkpoints", "at most 1000 checkpoints");
    for (std::size_t i = 0; i < cps.size(); ++i)
        l.checkpoints.push_back(vec3(cps[i], where + ".checkpoints[" + std::to_string(i) + "]"));
    l.parking = optionalOf(j, "parking", where, zone);
    if (j.has("water")) {
        const DocNode w = j["water"];
        if (!w.isArray()) throw DataError(where + ".water", "expected a list of zones");
        if (w.size() > kMaxZones) throw DataError(where + ".water", "at most 100 zones");
        for (std::size_t i = 0; i < w.size(); ++i)
            l.water.push_back(zone(w[i], where + ".water[" + std::to_string(i) + "]"));
    }
    if (j.has("stones")) {
        const DocNode s = j["stones"];
        if (!s.isArray()) throw DataError(where + ".stones", "expected a list of positions");
        if (s.size() > kMaxStones) throw DataError(where + ".stones", "at most 1000 stones");
        for (std::size_t i = 0; i < s.size(); ++i)
            l.stones.push_back(vec3(s[i], where + ".stones[" + std::to_string(i) + "]"));
    }
    l.stoneZone = optionalOf(j, "stoneZone", where, zone);
    l.extraVehicle = optionalOf(j, "extraVehicle", where, pose);
    l.digSpot = optionalOf(j, "digSpot", where, vec3);
    if (j.has("props")) {
        const DocNode p = j["props"];
        if (!p.isArray()) throw DataError(where + ".props", "expected a list of props");
        if (p.size() > kMaxProps) throw DataError(where + ".props", "at most 500 props");
        for (std::size_t i = 0; i < p.size(); ++i)
            l.props.push_back(prop(p[i], where + ".props[" + std::to_string(i) + "]"));
    }
    if (j.has("flatRadius")) {
        l.flatRadius = number(j["flatRadius"], where + ".flatRadius");
        if (*l.flatRadius < 0) throw DataError(where + ".flatRadius", "must not be negative");
    }
    if (j.has("budget")) {
        l.budget = number(j["budget"], where + ".budget");
        if (*l.budget <= 0 || *l.budget > 3600)
            throw DataError(where + ".budget", "expected seconds above 0, at most 3600");
    }
    if (j.has("par")) {
        l.par = number(j["par"], where + ".par");
        if (*l.par <= 0 || *l.par > 3600)
            throw DataError(where + ".par", "expected seconds above 0, at most 3600");
    }
    if (j.has("look")) l.look = look(j["look"], where + ".look");
    // Comes after parking, dumperStart and digSpot, as play() checks them in l.
    if (j.has("play")) l.play = play(j["play"], where + ".play", l);
    if (j.has("shapes")) {
        const DocNode s = j["shapes"];
        if (!s.isArray()) throw DataError(where + ".shapes", "expected a list of shapes");
        if (s.size() > kMaxShapes) throw DataError(where + ".shapes", "at most 50 shapes");
        for (std::size_t i = 0; i < s.size(); ++i)
            l.shapes.push_back(shape(s[i], where + ".shapes[" + std::to_string(i) + "]", t));
    }
    return l;
}

// Reads the ground shared by all levels. Its corner and size set the limits that checkHeight()
// later holds the shapes to.
TerrainSpec terrain(const DocNode& j, const std::string& where) {
    TerrainSpec t;
    const DocNode res = member(j, "resolution", where);
    if (!res.isInteger()) throw DataError(where + ".resolution", "expected an integer");
    // Kept as a long long until the range is checked, so the cast to int below cannot cut a huge
    // value down to one that looks valid. For a power of two r - 1 shares no bits with r - 2: 65
    // gives 64 & 63 = 0 and passes, 66 gives 65 & 64 = 64 and is refused.
    long long r = res.integer();
    // Height maps are 2^n + 1 samples square.
    if (r < 33 || r > 4097 || ((r - 1) & (r - 2)) != 0)
        throw DataError(where + ".resolution", "expected 2^n + 1 between 33 and 4097");
    t.resolution = static_cast<int>(r);
    t.size = vec3(member(j, "size", where), where + ".size");
    if (t.size.x <= 0 || t.size.y <= 0 || t.size.z <= 0)
        throw DataError(where + ".size", "sizes must be positive");
    t.corner = vec3(member(j, "corner", where), where + ".corner");
    if (j.has("paintLayers")) {
        const DocNode p = j["paintLayers"];
        // The integer test must come first, before the value is compared as one.
        if (!p.isInteger() || p.integer() < 3 || p.integer() > 8)
            throw DataError(where + ".paintLayers", "expected an integer from 3 to 8");
        t.paintLayers = static_cast<int>(p.integer());
    }
    if (j.has("relief")) t.relief = number(j["relief"], where + ".relief");
    if (j.has("flatRadius")) t.flatRadius = number(j["flatRadius"], where + ".flatRadius");
    if (j.has("seed")) {
        const DocNode s = j["seed"];
        // The terrain generator takes 32 bits; a larger seed is refused, never cut.
        if (!s.isUnsigned() || s.unsignedInteger() > kMaxSeed)
            throw DataError(where + ".seed", "expected a whole number from 0 to 4294967295");
        t.seed = static_cast<unsigned>(s.unsignedInteger());
    }
    return t;
}

}  // namespace

// Falls back to a general word for a kind without a row, so the result can be printed without a
// null check.
const char* propKindName(PropKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "prop";
}

// Empty for an unknown word; prop() turns that into an error with the entry's path.
std::optional<PropKind> propKindFromName(const std::string& name) {
    for (const KindName& k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

const char* timeOfDayName(TimeOfDay t) {
    return nameOf(kTimes, t);
}

const char* soilName(Soil s) {
    return nameOf(kSoils, s);
}

const char* skylineName(Skyline s) {
    return nameOf(kSkylines, s);
}

const char* shapeKindName(ShapeKind kind) {
    for (const ShapeName& k : kShapes)
        if (k.kind == kind) return k.name;
    return "shape";
}

std::optional<ShapeKind> shapeKindFromName(const std::string& name) {
    for (const ShapeName& k : kShapes)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

// A kind without a row gets a unit cube, so the size is positive in any case.
gw::Vec3 defaultPropSize(PropKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.size;
    return {1, 1, 1};
}

// Turns the text into checked data or one line of error, never both. The readers above throw
// DataError at the first fault and it is caught here, so callers need no handler for it. The file
// name is used only in messages.
SiteDataResult parseSiteData(const std::string& text, const std::string& fileName) {
    SiteDataResult result;
    gw::JsonDocument document;
    if (!document.parse(text)) {
        // Whatever the parser refuses (bad syntax, a number no double holds), say where.
        const gw::JsonProblem& problem = document.problem();
        // An out-of-range number is reported by its entry in the document, other syntax faults by
        // their line.
        if (problem.numberOutOfRange) {
            result.error = shown(fileName) + ": " +
                           (problem.entry.empty() ? "(top)" : shown(problem.entry)) +
                           ": number out of range";
        } else {
            result.error =
                shown(fileName) + ":" + std::to_string(problem.line) + ": not valid JSON";
        }
        return result;
    }
    const DocNode root = document.root();
    try {
        result.data.terrain = terrain(member(root, "terrain", ""), "terrain");
        const DocNode levels = member(root, "levels", "");
        // The game's own levels come first; a level after them brings its play.
        const auto own = static_cast<std::size_t>(levels::builtInLevels().count());
        if (!levels.isArray() || levels.size() < own)
            throw DataError("levels", "expected a list of the " + std::to_string(own) + " levels");
        if (levels.size() > kMaxLevels) throw DataError("levels", "at most 99 levels");
        // The index serves twice: the path in messages counts from 0, the level number from 1.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string where = "levels[" + std::to_string(i) + "]";
            result.data.levels.push_back(
                level(levels[i], where, static_cast<int>(i) + 1, result.data.terrain));
            // The game's own levels may go without a play. If there were 10 of them, levels[10],
            // which is level 11, would be the first to need one.
            if (i >= own && !result.data.levels.back().play)
                throw DataError(where + ".play", "missing (level " + std::to_string(i + 1) +
                                                     " is not one of the game's own, so the "
                                                     "file says what it asks)");
        }
        // Runs once all levels are read, so dressSite() gets each one complete, and a file refused
        // above costs no dressing.
        for (LevelSite& l : result.data.levels) l.dressing = dressSite(result.data.terrain, l);
    } catch (const DataError& e) {
        // Drops the terrain and any levels read before the fault, so a caller that overlooks the
        // error finds no half-filled site.
        result.data = {};
        result.error = shown(fileName) + ": " + shown(e.where) + ": " + e.what();
    }
    return result;
}

SiteDataResult loadSiteData(const std::string& path) {
    // The size limit is given to the reader, so a file above it comes back as an error and does
    // not reach the JSON parser.
    gw::InputFile file = gw::readInputFile(path, kMaxSiteDataBytes);
    if (!file.ok()) {
        SiteDataResult r;
        r.error = shown(path) + ": " + file.error;
        return r;
    }
    return parseSiteData(file.text, path);
}

std::string defaultSiteDataPath() {
    return gw::dataFilePath(gw::kDataMarkerFile);
}

// Keeps one result for each path. A failure is kept as well: a file mended while the game runs is
// not read again. The path is worked out on each call, so if it changes the new file is loaded
// beside the old one.
const SiteDataResult& shippedSiteData() {
    static std::mutex mutex;
    static std::map<std::string, SiteDataResult> byPath;
    const std::string path = defaultSiteDataPath();
    // Held while loading too, so a second thread asking for the same file waits for the result and
    // does not read it again.
    std::lock_guard lock(mutex);
    auto it = byPath.find(path);
    if (it == byPath.end()) it = byPath.emplace(path, loadSiteData(path)).first;
    // The reference outlives the lock: a std::map does not move its entries when others are added,
    // and nothing here changes or removes one.
    return it->second;
}
