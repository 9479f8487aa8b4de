// The interface pass as the player sees it: the quad list of the draw list (widgets, labels,
// toast, test ads) painted through the renderer's canvas, with the generated pictures and the
// font's glyph atlases as textures.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "backends/ui_painter.h"

namespace gw {

class QuadUiPainter : public UiPainter {
public:
    void paint(Engine& engine, UiCanvas& canvas) override;

private:
    // Glyph atlases as white pictures with the coverage in their alpha, by pixel size.
    std::map<int, std::vector<std::uint8_t>> glyphPictures_;
};

}  // namespace gw
