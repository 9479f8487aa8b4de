// Loose soil lying on the terrain: what is tipped is added to the height map where it falls and
// slumps, over the next frames, until no slope of it is steeper than its angle of repose. Only
// the loose soil moves; the ground under it, pits and craters included, stays as it is.
#pragma once

#include <vector>

#include "platform/objects.h"
#include "platform/terrain.h"

class SoilPile : public gw::Component {
    GW_COMPONENT(SoilPile)
public:
    // Degrees: dry sand, and damp sand in the rain, which stands steeper.
    float reposeDry = 34;
    float reposeWet = 40;
    // The paint layer the loose soil shows (sand).
    int sandLayer = 3;
    // Relaxation passes per frame while the soil still moves.
    int passesPerFrame = 8;
    // The slope the soil slumps to (degrees), chosen at start from the play mode.
    float repose = 34;

    // A block of map cells the loose soil may spread over.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool contains(int col, int row) const {
            return col >= x && col < x + width && row >= y && row < y + height;
        }
    };

    // Adds `volume` cubic metres of loose soil at the world point (its x and z) and returns the
    // cubic metres the height map took (less where the map cannot rise further; 0 without a
    // terrain). The soil starts as a narrow heap and slumps in the next frames.
    double Deposit(gw::Vec3 world, double volume);
    // One pass over the loose soil; returns the largest height difference beyond the repose
    // slope that it met (metres), 0 once the soil has settled.
    float Relax();
    // Relaxes until settled or `passes` have run; true when settled.
    bool Settle(int passes);
    bool settled() const { return settled_; }
    // The loose soil is gone (the heights were put back): nothing more slumps.
    void Clear();

    // Metres of loose soil on the map sample (row, col); 0 outside the soil's area.
    float looseAt(int row, int col) const;
    const Area& area() const { return area_; }
    // Writes the area's heights and paint to the terrain (done every frame the soil moves).
    void Publish();

    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<SoilPile>& c);

private:
    gw::TerrainData* data();
    // Makes sure the area covers the cells around (col, row); false when it cannot.
    bool Cover(int col, int row);
    void Paint();

    Area area_;
    gw::HeightBlock heights_;      // the area's heights as the soil leaves them
    std::vector<float> loose_;     // fractions of the height range, per area cell
    gw::AlphaBlock paintUnder_;    // the paint the soil covers, in alphamap cells
    int paintX_ = 0, paintY_ = 0;  // where that paint block starts
    bool settled_ = true;
    bool dirty_ = false;
};
