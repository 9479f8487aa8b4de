// The level data of the gameplay scene: where each level's vehicle starts, its checkpoint route,
// its parking zone or drop point, water, stones, the markers of the extra vehicles and the
// scenery props of its site.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/LevelTable.h"
#include "platform/math.h"

struct SitePose {
    gw::Vec3 position;
    float yaw = 0;  // degrees about Y
};

struct SiteZone {
    gw::Vec3 position;
    gw::Vec3 size{1, 1, 1};
    float yaw = 0;
};

// The kinds of scenery a site may hold; each is a solid, static object.
enum class PropKind {
    Fence,
    Cone,
    Barrier,
    Container,
    SiteHut,
    PipeStack,
    Pallet,
    SandPile,
    GravelPile,
    Crane,
    LightMast,
    Sign,
    Tree,
    Rock,
    Toilet,
    Scaffold,
    SpoilHeap,
    Rebar,
    ParkedMachine
};

// The name a kind has in the level data ("site hut" for SiteHut), and back; nullopt if unknown.
const char* propKindName(PropKind kind);
std::optional<PropKind> propKindFromName(const std::string& name);
// A kind's size when the level data gives none: width (X), height, depth (Z) in metres.
gw::Vec3 defaultPropSize(PropKind kind);

struct SiteProp {
    PropKind kind = PropKind::Cone;
    gw::Vec3 position;  // the middle of its base, on the ground
    float yaw = 0;      // degrees about Y
    gw::Vec3 size{1, 1, 1};
};

// A shape of the ground around a site, laid over the flat site ground and the hills in the
// order the level lists them.
enum class ShapeKind {
    Pit,         // a hollow with a flat floor
    Embankment,  // a raised bank with a flat top
    Ramp         // a slope that rises (or falls) steadily along its length
};

const char* shapeKindName(ShapeKind kind);
std::optional<ShapeKind> shapeKindFromName(const std::string& name);

struct SiteShape {
    ShapeKind kind = ShapeKind::Embankment;
    // The middle of its footprint; y is the height of its flat face (a pit's floor, an
    // embankment's top) or, for a ramp, the height at its start (the -Z end at yaw 0).
    gw::Vec3 position;
    float width = 10;   // across, along X turned by yaw
    float length = 10;  // along Z turned by yaw
    float yaw = 0;      // degrees about Y
    float rise = 0;     // a ramp's gain in height from its start to its end
    float side = 8;     // metres over which its edges meet the ground around it
};

// The light a level is played in.
enum class TimeOfDay { Morning, Noon, Afternoon, Overcast };
// The ground a site is dug into: the colours of its grass, dug earth, gravel and sand.
enum class Soil { PackedEarth, Clay, Sandy, Chalk };
// What stands around the site on the horizon.
enum class Skyline { Trees, Hills, Town };

const char* timeOfDayName(TimeOfDay t);
const char* soilName(Soil s);
const char* skylineName(Skyline s);

// How a level's site looks: its light, its ground and its horizon.
struct SiteLook {
    TimeOfDay time = TimeOfDay::Noon;
    Soil soil = Soil::PackedEarth;
    Skyline skyline = Skyline::Trees;
    bool operator==(const SiteLook&) const = default;
};

struct LevelSite {
    int number = 0;
    gw::Vec3 origin;  // world position of the level's object; everything else is relative to it
    SitePose start;   // "vehiclepos"
    std::optional<SitePose> dumperStart;  // "dumperpos" (digging levels)
    std::vector<gw::Vec3> checkpoints;    // in route order
    std::optional<SiteZone> parking;      // tagged "parking": parking zone or drop point
    std::vector<SiteZone> water;
    std::vector<gw::Vec3> stones;
    std::optional<SiteZone> stoneZone;     // the stone-loading zone
    std::optional<SitePose> extraVehicle;  // start marker of the level's extra vehicle
    std::optional<gw::Vec3> digSpot;       // where the excavator's bucket reaches the ground
    std::vector<SiteProp> props;           // the site's scenery
    std::optional<float> flatRadius;       // flat ground around the origin; else the terrain's
    std::vector<SiteShape> shapes;         // the ground shaped around the site
    // Game seconds a careful player needs to win the level at the first attempt, the closing
    // scene included; the operator's runs are held to it.
    std::optional<float> budget;
    // Game seconds from the first OK on the objective to the result for three stars: the
    // operator's own time with a margin.
    std::optional<float> par;
    SiteLook look;
    // What the level asks of the player, when the file says (a level after the game's own
    // must); else the game's own row for its number.
    std::optional<levels::LevelRules> play;
    // The site furniture laid out in code along its haul road and around its yards (bounds,
    // cabins, stacks, cranes), after the level's own props; solid and static like them.
    std::vector<SiteProp> dressing;
};

// The terrain of the level being played: a square around the level's origin.
struct TerrainSpec {
    int resolution = 513;
    gw::Vec3 size{500, 40, 500};
    gw::Vec3 corner{-250, -10, -250};  // relative to the level's origin
    int paintLayers = 4;
    float relief = 0.6f;    // metres of the gentle hills away from the sites
    float flatRadius = 70;  // metres around a level's origin kept flat, unless it says
    unsigned seed = 7;
};

struct SiteData {
    TerrainSpec terrain;
    std::vector<LevelSite> levels;  // levels 1..N in order
};

struct SiteDataResult {
    SiteData data;
    std::string error;  // empty when the file was read whole; otherwise one line naming what
    bool ok() const { return error.empty(); }
};

// Reads and checks a level data file. Errors name the file, the entry and what is wrong.
SiteDataResult loadSiteData(const std::string& path);
SiteDataResult parseSiteData(const std::string& text, const std::string& fileName);

// The level data shipped with the game, in the data folder found at run time.
std::string defaultSiteDataPath();

// The shipped level data, read and checked once per process (per path: a test may point the
// data folder elsewhere) and shared by everything that needs it.
const SiteDataResult& shippedSiteData();
