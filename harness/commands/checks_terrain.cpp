// Checks of the terrain and the soil a level moves.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "harness/commands/check_table.h"
#include "harness/commands/checks.h"
#include "harness/commands/line_parser.h"
#include "platform/terrain.h"

namespace gw::scenario {

namespace {

// Cubic metres: a volume is a sum over many cells; ten litres is as close as a script means.
constexpr double kSoilTolerance = 0.01;

// The tolerance is optional and comes after the three numbers. Nothing is written to out unless
// all the words were read.
bool parseTerrainHeight(CheckParser& p, CheckArgs& out) {
    std::vector<float> v;
    TerrainHeightCheck a;
    if (!p.floats(0, 3, v, {"X", "Z", "V"}) || !p.tolerance(3, a.tolerance)) return false;
    a.x = v[0];
    a.z = v[1];
    a.height = v[2];
    out = a;
    return true;
}

std::optional<std::string> evaluateTerrainHeight(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<TerrainHeightCheck>(args);
    // The script's tolerance wins over the default. The cast is there because the stored tolerance
    // is a float.
    const double tol = a.tolerance.value_or(static_cast<float>(kTolerance));
    Terrain* t = Terrain::active(r.engine());
    if (!t) return std::string("found no active terrain");
    // The point is given by X and Z alone, with 0 for its height, because the height is what is
    // being asked for.
    float h = t->sampleHeight({a.x, 0, a.z});
    if (near(h, a.height, tol)) return std::nullopt;
    return "found " + messageNumber(h);
}

// The two calls of floats add to the same list, so X and Z must be read before V: the weight is
// then v[2]. The limit of 255 is only a bound for parsing; evaluateTerrainLayer tests the layer
// against the terrain.
bool parseTerrainLayer(CheckParser& p, CheckArgs& out) {
    std::vector<float> v;
    long long layer = 0;
    TerrainLayerCheck a;
    if (!p.floats(0, 2, v, {"X", "Z"}) || !p.integer(2, 0, 255, layer, "LAYER") ||
        !p.floats(3, 1, v, {"V"}) || !p.tolerance(4, a.tolerance))
        return false;
    a.x = v[0];
    a.z = v[1];
    a.layer = static_cast<int>(layer);
    a.weight = v[2];
    out = a;
    return true;
}

std::optional<std::string> evaluateTerrainLayer(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<TerrainLayerCheck>(args);
    const double tol = a.tolerance.value_or(static_cast<float>(kTolerance));
    Terrain* t = Terrain::active(r.engine());
    if (!t) return std::string("found no active terrain");
    const TerrainData& d = t->terrainData();
    // Must come before the weight is read, as it keeps the layer inside the map. With 4 layers, 0
    // to 3 are valid, and asking for 4 gives "found 4 paint layers".
    if (a.layer >= d.alphamapLayers())
        return "found " + std::to_string(d.alphamapLayers()) + " paint layers";
    // The script gives world coordinates, while cells are counted from the terrain's own position.
    Vec3 local = Vec3{a.x, 0, a.z} - t->position();
    // Turns a distance along one side into a cell number. On a side of 100 with 64 cells, 50 gives
    // 0.5 * 64 = 32. A point outside the terrain goes to the nearest edge cell.
    auto cell = [](float at, float size, int cells) {
        if (size <= 0 || cells <= 0) return 0;
        float f = std::clamp(at / size, 0.0f, 1.0f) * static_cast<float>(cells);
        // At the far edge the product equals the number of cells, 64 in that example, so it is
        // held to the last cell, 63.
        return std::clamp(static_cast<int>(f), 0, cells - 1);
    };
    int col = cell(local.x, d.size().x, d.alphamapWidth());
    int row = cell(local.z, d.size().z, d.alphamapHeight());
    // Reads a block of one cell, which is why the cell inside it is 0, 0.
    float w = d.getAlphamaps(col, row, 1, 1).at(0, 0, a.layer);
    if (near(w, a.weight, tol)) return std::nullopt;
    return "found " + messageNumber(w) + " in cell column " + std::to_string(col) + " row " +
           std::to_string(row);
}

// The words a script may use. The ledger's brought field is not among them; evaluateSoil reads it
// only to work out drift.
const char* const kSoilAccounts[] = {"bucket",         "bed",  "spill", "terrain",
                                     "terrain-change", "drift"};

bool parseSoil(CheckParser& p, CheckArgs& out) {
    SoilCheck a;
    a.account = p.word(0).text;
    // An unknown account stops here, so evaluateSoil can take a name that isn't terrain,
    // terrain-change or drift as a field of the ledger.
    if (std::find(std::begin(kSoilAccounts), std::end(kSoilAccounts), a.account) ==
        std::end(kSoilAccounts))
        return p.failWith("unknown soil account \"" + a.account +
                          "\" (bucket, bed, spill, terrain, terrain-change, drift)");
    std::vector<float> v;
    if (!p.floats(1, 1, v, {"V"}) || !p.tolerance(2, a.tolerance)) return false;
    a.volume = v[0];
    out = std::move(a);
    return true;
}

// The soil a level moves: the ledger's accounts, and the terrain's volume measured here,
// from the height map, against what it was when the terrain came into the scene.
std::optional<std::string> evaluateSoil(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<SoilCheck>(args);
    const double tol = a.tolerance.value_or(kSoilTolerance);
    const double want = a.volume;
    // A difference equal to the tolerance still holds. The message has three decimals, one more
    // than the default tolerance of 0.01, so a miss by little can be seen.
    auto compare = [&](double have) -> std::optional<std::string> {
        if (std::fabs(have - want) <= tol) return std::nullopt;
        char buf[64];
        std::snprintf(buf, sizeof buf, "found %.3f", have);
        return std::string(buf);
    };
    const Terrain* t = Terrain::active(r.engine());
    // These two come from the height map alone and never touch the ledger, so they work in a scene
    // without one.
    if (a.account == "terrain" || a.account == "terrain-change") {
        if (!t) return std::string("found no active terrain");
        const double v = t->terrainData().volume();
        // The change is signed: from a baseline of 1000, a volume of 998 gives -2.
        return compare(a.account == "terrain" ? v : v - r.terrainBaseline());
    }
    // Reads one field of SoilLedger by name into out, or returns false with the reason in why. A
    // field that holds no float counts as 0.
    auto account = [&](const char* name, double& out, std::string& why) {
        const Field* f = nullptr;
        Component* owner = nullptr;
        if (!r.fieldOwner(std::string("SoilLedger.") + name, f, owner, why)) return false;
        FieldValue v = f->get(owner);
        out = std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0;
        return true;
    };
    std::string why;
    double value = 0;
    // The ledger's own accounts need no terrain, so they are answered before the terrain is
    // tested.
    if (a.account != "drift") {
        if (!account(a.account.c_str(), value, why)) return "found " + why;
        return compare(value);
    }
    if (!t) return std::string("found no active terrain");
    // Drift is the terrain's change plus the soil held in bucket, bed and spill, less what was
    // brought in. It is 0 when all soil is accounted for: a change of -3 with 1, 3 and 1 held and
    // 2 brought gives -3 + 5 - 2 = 0.
    double sum = t->terrainData().volume() - r.terrainBaseline();
    for (const char* held : {"bucket", "bed", "spill"}) {
        if (!account(held, value, why)) return "found " + why;
        sum += value;
    }
    if (!account("brought", value, why)) return "found " + why;
    // By now value holds the brought amount, because each call of account overwrites it.
    return compare(sum - value);
}

// The last word of each row is the optional tolerance, so maxArgs is one more than minArgs.
constexpr CheckSpec kChecks[] = {
    {.word = "terrain-height",
     .usage = "terrain-height X Z V [TOLERANCE]",
     .minArgs = 3,
     .maxArgs = 4,
     .parse = parseTerrainHeight,
     .evaluate = evaluateTerrainHeight},
    {.word = "terrain-layer",
     .usage = "terrain-layer X Z LAYER V [TOLERANCE]",
     .minArgs = 4,
     .maxArgs = 5,
     .parse = parseTerrainLayer,
     .evaluate = evaluateTerrainLayer},
    {.word = "soil",
     .usage = "soil WHAT V [TOLERANCE]",
     .minArgs = 2,
     .maxArgs = 3,
     .parse = parseSoil,
     .evaluate = evaluateSoil},
};

}  // namespace

// The table is a static array, so the span stays valid for the whole run.
std::span<const CheckSpec> terrainChecks() {
    return kChecks;
}

}  // namespace gw::scenario
