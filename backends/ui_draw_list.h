// What the interface pass draws over the 3D frame, as a list of textured quads in screen pixels:
// the widget tree in hierarchy order (later siblings on top), the immediate-mode labels, the
// toast and the stand-in ads. Built on the CPU, so tests and screenshots read it without a GPU;
// the GL pass and the software rasteriser below only paint it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backends/sprite_art.h"
#include "platform/objects.h"
#include "platform/ui.h"
#include "services/ads_sdk.h"

namespace gw::ui2d {

// Which picture a quad samples: nothing (a flat colour), a sprite by name, the glyph atlas of
// one pixel size, or the picture a camera renders into (named in `sprite`; the software painter
// shows a drawn map instead).
struct TextureRef {
    enum Kind { None, Sprite, Glyphs, Camera } kind = None;
    std::string sprite;
    int glyphSize = 0;
    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

struct Quad {
    // Bottom left, top left, top right, bottom right, in screen pixels (origin bottom left).
    std::array<Vec2, 4> corners;
    // The matching texture coordinates (0..1, v from the picture's top row down).
    std::array<Vec2, 4> uv;
    TextureRef texture;
    Color color;                         // multiplies the texture (straight alpha)
    Rect clip;                           // screen pixels the quad may touch
    const GameObject* source = nullptr;  // the widget it belongs to, when it is one
};

struct DrawList {
    int width = 0, height = 0;
    std::vector<Quad> quads;
    // Every quad of one widget (its image, fill, label), in drawing order.
    std::vector<const Quad*> of(const GameObject& widget) const;
};

// Button tints: pressed darker, disabled greyed out; menu buttons also shrink when pressed.
inline constexpr Color kPressedTint{0.72f, 0.72f, 0.72f, 1};
inline constexpr Color kDisabledTint{0.55f, 0.55f, 0.55f, 0.6f};
// Under the mouse a button lights up a little.
inline constexpr Color kHoverTint{1.15f, 1.15f, 1.12f, 1};
// The focused control is drawn this much larger, inside a ring.
inline constexpr float kFocusGrowth = 1.08f;

// A small glyph beside a control: the pad's button or the key that presses it.
struct Glyph {
    const GameObject* widget = nullptr;
    std::string label;
    Color back, ink;
};

struct DrawOptions {
    // The button the player holds down (drawn with the pressed tint), if any.
    const GameObject* pressed = nullptr;
    // The control the keyboard's or pad's focus is on (drawn larger inside the focus ring).
    const GameObject* focused = nullptr;
    // The button under the mouse (drawn lighter).
    const GameObject* hovered = nullptr;
    std::vector<Glyph> glyphs;
    // The ad screen whose banner, MREC and full-screen ad are drawn, if any.
    const AdScreen* ads = nullptr;
};

DrawList buildDrawList(Engine& engine, const DrawOptions& options = {});

// The full-screen stand-in ad's close control; a tap there closes the ad through the service.
Rect fullscreenAdCloseRect(int screenWidth, int screenHeight);

// The topmost active, interactable button under a screen point, for press feedback and taps.
GameObject* buttonAt(Engine& engine, Vec2 screenPoint);

// Paints a draw list in software: straight-alpha blending, bilinear sampling, rows from the top.
art::Pixmap rasterize(const DrawList& list, art::Rgba background = {0, 0, 0, 1});

}  // namespace gw::ui2d
