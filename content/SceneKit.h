// Small helpers the scene builders share: objects, widgets and bound calls, written the way a
// scene author lays a scene out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/SoundBank.h"
#include "platform/audio.h"
#include "platform/objects.h"
#include "platform/ui.h"

// The game's sounds, made once for the whole run.
const SoundBank& gameSounds();

namespace scenekit {

// An object, hidden when `active` is false.
gw::GameObject& object(gw::Engine& e, const std::string& name, gw::GameObject* parent = nullptr,
                       bool active = true);

// A rectangle placed on the screen (or in its parent widget) at an anchor point, in reference
// units (a 1920x1080 screen, scaled with the real one). The pivot is the point of the rectangle
// that sits at anchor + offset: its centre unless a corner or edge is pinned.
struct Place {
    gw::Vec2 anchor{0.5f, 0.5f};
    gw::Vec2 offset;
    gw::Vec2 size{200, 80};
    gw::Vec2 pivot{0.5f, 0.5f};
};
// Pinned by its own corner or edge to the same corner or edge of the parent; along an axis where
// the anchor is not an edge, the rectangle is centred on it.
inline Place pinned(gw::Vec2 corner, gw::Vec2 offset, gw::Vec2 size) {
    auto edge = [](float a) { return a == 0 || a == 1 ? a : 0.5f; };
    return {corner, offset, size, {edge(corner.x), edge(corner.y)}};
}

// The share of the screen at each edge that holds nothing a finger should press (notches and
// rounded corners), with a little room to spare.
inline constexpr float kSafeMargin = 0.025f;
// On a touch screen every control measures at least a thumb both ways and stands a finger's
// width from its neighbours, in reference pixels: 48 and 8 CSS pixels on a 740 x 360 phone with a
// notch, the smallest canvas the game is laid out for.
inline constexpr float kThumb = 150;
inline constexpr float kThumbGap = 25;
// Whether the scene is built for fingers (the device's screen is a touch screen).
bool forThumbs(const gw::Engine& e);
// Button labels: dark ink on the amber buttons.
inline constexpr gw::Color kButtonInk{0.10f, 0.12f, 0.17f, 1};
gw::GameObject& widget(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                       bool active = true);
// A panel covering its parent completely.
gw::GameObject& fullPanel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                          bool active = true);
// A panel covering its parent less the safe margin at every edge.
gw::GameObject& safePanel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                          bool active = true);
// A full-screen backdrop of one colour on an object (loading covers, fades).
void backdrop(gw::GameObject& on, gw::Color color);

// "Class.Operation" on the object, with its argument.
gw::BoundCall call(gw::GameObject& target, const std::string& operation, gw::Arg arg = {});

// A button with a label and its click calls; press and release calls are optional.
gw::Button& button(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                   const std::string& label, std::vector<gw::BoundCall> onClick,
                   std::vector<gw::BoundCall> onDown = {}, std::vector<gw::BoundCall> onUp = {},
                   bool active = true);
// A button showing a drawn symbol (a child image named "Icon") instead of a label.
gw::Button& iconButton(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                       const std::string& icon, std::vector<gw::BoundCall> onClick,
                       std::vector<gw::BoundCall> onDown = {}, std::vector<gw::BoundCall> onUp = {},
                       bool active = true);
// The label of a button, resized and aligned (the button keeps its rectangle).
void setLabel(gw::Button& b, int fontSize, gw::TextAnchor alignment = gw::TextAnchor::MiddleCenter);
// A symbol inside a widget, in a part of it given in fractions (x0, y0, x1, y1).
gw::Image& icon(gw::Engine& e, gw::GameObject& on, const std::string& sprite,
                std::array<float, 4> area = {0, 0, 1, 1});
gw::Text& text(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
               const std::string& content, int fontSize = 32, bool active = true);
gw::Image& image(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                 const std::string& sprite, bool active = true);

// What the keyboard and a pad do here: the action a widget answers to, and the buttons of a
// dialog or screen that the back and confirm keys press (either may be null). A dialog or screen
// that is not `navigable` leaves the arrow keys and the sticks to driving: no focus moves there.
void inputAction(gw::GameObject& widget, const std::string& action,
                 std::vector<gw::BoundCall> analog = {});
void backAndConfirm(gw::GameObject& dialog, gw::GameObject* back, gw::GameObject* confirm,
                    bool navigable = true);

gw::AudioSource& audioSource(gw::GameObject& on, gw::ClipRef clip, bool loop, float volume = 1);

// The menus' and the level's sound manager with its four sources (music, effects, rain, thunder)
// and the player's sound and music settings applied to them.
gw::GameObject& soundManager(gw::Engine& e, const SoundBank& bank,
                             gw::GameObject* parent = nullptr);

}  // namespace scenekit
