// Repaints the terrain under the bucket while it digs: weight moves onto paint layer 1 (dug
// earth) under a paint stamp. The weights are put back only when the application quits.
#pragma once

#include <memory>
#include <vector>

#include "platform/objects.h"
#include "platform/terrain.h"
#include "sitework/CraterStamp.h"

class TextureChanger : public gw::Component {
    GW_COMPONENT(TextureChanger)
public:
    gw::AlphaBlock saved;
    std::shared_ptr<gw::TerrainData> tData;
    CraterStamp::Texture tex;
    int xRes = 0;
    int yRes = 0;
    int x = 0;
    int y = 0;
    int z = 0;
    std::vector<gw::Color> craterData;
    int layers = 0;

    // The layer that gains weight: the dug-earth look.
    static constexpr int kPaintLayer = 1;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    static void Describe(gw::ClassBuilder<TextureChanger>& c);
};
