// Small helpers the scene builders share: objects, widgets and bound calls, written the way a
// scene author lays a scene out.
#pragma once

#include <string>
#include <vector>

#include "content/SoundBank.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

// The game's sounds, made once for the whole run.
const SoundBank& gameSounds();

namespace scenekit {

// An object, hidden when `active` is false.
gw::GameObject& object(gw::Engine& e, const std::string& name, gw::GameObject* parent = nullptr,
                       bool active = true);

// A rectangle placed on the screen (or in its parent widget) at an anchor point.
struct Place {
    gw::Vec2 anchor{0.5f, 0.5f};
    gw::Vec2 offset;
    gw::Vec2 size{200, 80};
};
gw::GameObject& widget(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                       bool active = true);
// A panel covering its parent completely.
gw::GameObject& fullPanel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                          bool active = true);

// "Class.Operation" on the object, with its argument.
gw::BoundCall call(gw::GameObject& target, const std::string& operation, gw::Arg arg = {});

// A button with a label and its click calls; press and release calls are optional.
gw::Button& button(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                   const std::string& label, std::vector<gw::BoundCall> onClick,
                   std::vector<gw::BoundCall> onDown = {}, std::vector<gw::BoundCall> onUp = {},
                   bool active = true);
gw::Text& text(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
               const std::string& content, int fontSize = 32, bool active = true);
gw::Image& image(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                 const std::string& sprite, bool active = true);

gw::AudioSource& audioSource(gw::GameObject& on, gw::ClipRef clip, bool loop, float volume = 1);

// The menus' and the level's sound manager with its four sources (music, effects, rain, thunder)
// and the player's sound and music settings applied to them.
gw::GameObject& soundManager(gw::Engine& e, const SoundBank& bank,
                             gw::GameObject* parent = nullptr);

}  // namespace scenekit
