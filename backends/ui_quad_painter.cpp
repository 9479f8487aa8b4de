// Paints the draw list through the renderer's canvas.
#include "backends/ui_quad_painter.h"

#include <string>

#include "backends/font.h"
#include "backends/input/widget_focus.h"
#include "backends/sprite_art.h"
#include "backends/ui_draw_list.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "services/ads_sdk.h"

namespace gw {

// Gathers the pressed button, the ads and the focus into the draw options, has the draw list built
// from them in the device's screen pixels, then scales each quad's corners to the canvas and
// paints it by the kind of its texture. Quads go out in list order, so a later one lands on top of
// an earlier one.
void QuadUiPainter::paint(Engine& engine, UiCanvas& canvas) {
    const Device& d = engine.device();
    // The scale factors below divide by the screen size, so a screen without area has to leave
    // here.
    if (d.screenWidth() <= 0 || d.screenHeight() <= 0) return;
    ui2d::DrawOptions options;
    // The button under a held pointer shows pressed.
    if (engine.input().pointerHeld())
        options.pressed = ui2d::buttonAt(engine, engine.input().pointerPosition());
    options.ads = engine.service<AdScreen>();
    addFocusDrawing(engine, options);
    const ui2d::DrawList list = ui2d::buildDrawList(engine, options);

    // The list is laid out for the screen, not the canvas: with a canvas 960 pixels wide and a
    // screen of 1920, sx is 0.5 and a corner at x 400 lands at 200.
    const float sx = static_cast<float>(canvas.width()) / static_cast<float>(d.screenWidth());
    const float sy = static_cast<float>(canvas.height()) / static_cast<float>(d.screenHeight());
    static const std::uint8_t kWhite[4] = {255, 255, 255, 255};
    static const std::string kWhiteKey = "ui:white";
    std::string key;
    for (const ui2d::Quad& q : list.quads) {
        std::array<Vec2, 4> corners;
        for (std::size_t i = 0; i < 4; ++i) corners[i] = {q.corners[i].x * sx, q.corners[i].y * sy};
        switch (q.texture.kind) {
            case ui2d::TextureRef::None:
                canvas.imageQuad(corners, q.uv, {kWhiteKey, 1, 1, kWhite}, q.color);
                break;
            case ui2d::TextureRef::Sprite: {
                const art::Sprite& s = art::sprite(q.texture.sprite);
                key = "ui:sprite:" + q.texture.sprite;
                canvas.imageQuad(corners, q.uv,
                                 {key, s.pixels.width, s.pixels.height, s.pixels.rgba.data()},
                                 q.color);
                break;
            }
            case ui2d::TextureRef::Glyphs: {
                const text::Font* font = text::Font::shared();
                if (!font) break;
                const text::GlyphAtlas& a = font->atlas(q.texture.glyphSize);
                // Filed under the size the atlas reports rather than the size asked for, and
                // filled on first use, so later frames skip the conversion.
                std::vector<std::uint8_t>& rgba = glyphPictures_[a.pixelSize];
                if (rgba.empty()) {
                    // All four channels start at 255 and the alpha alone is overwritten: the tint
                    // gives the text its colour, the coverage its shape.
                    rgba.resize(a.coverage.size() * 4, 255);
                    for (std::size_t i = 0; i < a.coverage.size(); ++i)
                        rgba[i * 4 + 3] = a.coverage[i];
                }
                key = "ui:glyphs:" + std::to_string(a.pixelSize);
                canvas.imageQuad(corners, q.uv, {key, a.width, a.height, rgba.data()}, q.color);
                break;
            }
            case ui2d::TextureRef::Camera: {
                Rect r{corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                       corners[2].y - corners[0].y};
                canvas.textureRect(r, q.texture.sprite, q.color);
                break;
            }
        }
    }
}

}  // namespace gw
