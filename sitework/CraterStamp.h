// Lowers the terrain under the bucket while it digs: a crater stamp pressed into the height map
// every frame the probe is under the surface. The heights are put back on disable and on quit.
#pragma once

#include <memory>
#include <vector>

#include "platform/objects.h"
#include "platform/terrain.h"
#include "platform/ui.h"

class CraterStamp : public gw::Component {
    GW_COMPONENT_NAMED(CraterStamp, "Digg")
public:
    // A stamp picture: RGBA pixels row by row from the bottom row; only alpha is used.
    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<gw::Color> pixels;
        // A texture whose alpha channel holds `alpha` (row-major, bottom row first).
        static Texture FromAlpha(int width, int height, const std::vector<float>& alpha);
    };

    // The block of map cells a stamp covers.
    struct Block {
        int x = 0;  // first column (along X)
        int y = 0;  // first row (along Z)
        int width = 0;
        int height = 0;
        friend bool operator==(const Block&, const Block&) = default;
    };

    // Where a stamp of w x h pixels centred on `point` lands on a map of xRes x yRes cells
    // spread over a terrain of `size` (world units; `point` measured from the terrain's corner).
    // The block is always inside the map, also for odd stamp sizes.
    static Block BlockAt(gw::Vec3 point, gw::Vec3 size, int xRes, int yRes, int w, int h);

    float DepthofDigg = 0;
    std::shared_ptr<gw::TerrainData> tData;
    gw::HeightBlock saved;
    Texture DiggTexture;
    int xRes = 0;
    int yRes = 0;
    std::vector<gw::Color> craterData;
    int i = 0;
    int j = 0;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

    // World height of the ground as it was captured at the start, under (x, z) of a world point
    // (the nearest sample); the point's own height before the capture.
    float OriginalHeight(gw::Vec3 world) const;

    static void Describe(gw::ClassBuilder<CraterStamp>& c);

private:
    void Restore();
};
