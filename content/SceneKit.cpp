// Scene-authoring helpers.
#include "content/SceneKit.h"

#include "audio/SoundManager.h"
#include "content/AudioPreferences.h"
#include "platform/device.h"
#include "platform/engine.h"

// Builds pieces of a scene in code: plain objects, rectangles on the screen, buttons, images,
// texts, and sound sources. The helpers are layered: object() creates and perhaps hides, widget()
// adds a rectangle to it, and button(), text() and image() add their components to that widget.
// Panels stretch with their parent, while a widget keeps a fixed size at an anchor point. What a
// control does is passed in as bound calls, which are stored on the component and not run here.
// soundManager() puts four sources under one root and hands them to the components that play them
// and apply the settings.
const SoundBank& gameSounds() {
    // Made at the first call; later callers share the same bank.
    static const SoundBank bank = makeSoundBank();
    return bank;
}

namespace scenekit {

bool forThumbs(const gw::Engine& e) {
    return e.device().touchScreen();
}

// Hiding comes straight after creation, so components the other helpers add land on an object that
// is already inactive.
gw::GameObject& object(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                       bool active) {
    gw::GameObject& o = e.createObject(name, parent);
    if (!active) o.setActive(false);
    return o;
}

gw::GameObject& widget(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                       bool active) {
    gw::GameObject& o = object(e, name, parent, active);
    auto& rt = o.addComponent<gw::RectTransform>();
    // With both anchors at one point the rectangle does not stretch, and sizeDelta is its real
    // size. For example, pinned({1, 0}, {-20, 20}, {200, 80}) has its pivot on the right edge, so
    // it spans from 220 to 20 units left of the parent's right edge.
    rt.anchorMin = rt.anchorMax = place.anchor;
    rt.pivot = place.pivot;
    rt.anchoredPosition = place.offset;
    rt.sizeDelta = place.size;
    return o;
}

gw::GameObject& fullPanel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                          bool active) {
    gw::GameObject& o = object(e, name, parent, active);
    auto& rt = o.addComponent<gw::RectTransform>();
    // Anchors at opposite corners make the rectangle follow its parent; sizeDelta is added to that
    // area, so zero means exactly the parent's size.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    return o;
}

gw::GameObject& safePanel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                          bool active) {
    gw::GameObject& o = fullPanel(e, name, parent, active);
    auto* rt = o.getComponent<gw::RectTransform>();
    rt->anchorMin = {kSafeMargin, kSafeMargin};
    rt->anchorMax = {1 - kSafeMargin, 1 - kSafeMargin};
    return o;
}

void backdrop(gw::GameObject& on, gw::Color color) {
    // An image already on the object is recoloured, not doubled, so a second call just changes the
    // colour.
    auto* img = on.getComponent<gw::Image>();
    if (!img) img = &on.addComponent<gw::Image>();
    img->color = color;
}

// The operation is kept as text, such as PanelToggle.Show, and is not checked here, so a misspelt
// name passes this point unnoticed.
gw::BoundCall call(gw::GameObject& target, const std::string& operation, gw::Arg arg) {
    return {gw::Ref<gw::GameObject>(&target), operation, std::move(arg)};
}

gw::Button& button(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                   const std::string& label, std::vector<gw::BoundCall> onClick,
                   std::vector<gw::BoundCall> onDown, std::vector<gw::BoundCall> onUp,
                   bool active) {
    gw::GameObject& o = widget(e, name, parent, place, active);
    o.addComponent<gw::Image>().sprite = "button";
    auto& b = o.addComponent<gw::Button>();
    b.onClick = std::move(onClick);
    b.onPointerDown = std::move(onDown);
    b.onPointerUp = std::move(onUp);
    // No Text component is added for an empty label. iconButton() counts on this, and setLabel()
    // tests for it.
    if (!label.empty()) {
        auto& t = o.addComponent<gw::Text>();
        t.text = label;
        t.fontSize = 44;
        t.color = kButtonInk;
    }
    return b;
}

// Passes an empty label, so the drawn symbol is all that shows on the button's face.
gw::Button& iconButton(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                       const std::string& sprite, std::vector<gw::BoundCall> onClick,
                       std::vector<gw::BoundCall> onDown, std::vector<gw::BoundCall> onUp,
                       bool active) {
    gw::Button& b = button(e, name, parent, place, "", std::move(onClick), std::move(onDown),
                           std::move(onUp), active);
    // The symbol fills the middle 64 % both ways: 96 units on a button of 150.
    icon(e, b.gameObject(), sprite, {0.18f, 0.18f, 0.82f, 0.82f});
    return b;
}

// Does nothing on a button made without a label, such as one from iconButton().
void setLabel(gw::Button& b, int fontSize, gw::TextAnchor alignment) {
    if (auto* t = b.gameObject().getComponent<gw::Text>()) {
        t->fontSize = fontSize;
        t->alignment = alignment;
    }
}

gw::Image& icon(gw::Engine& e, gw::GameObject& on, const std::string& sprite,
                std::array<float, 4> area) {
    gw::GameObject& o = object(e, "Icon", &on);
    auto& rt = o.addComponent<gw::RectTransform>();
    // The area becomes the anchors, so the symbol scales with the widget it sits in.
    rt.anchorMin = {area[0], area[1]};
    rt.anchorMax = {area[2], area[3]};
    rt.sizeDelta = {0, 0};
    auto& i = o.addComponent<gw::Image>();
    i.sprite = sprite;
    return i;
}

gw::Text& text(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
               const std::string& content, int fontSize, bool active) {
    gw::GameObject& o = widget(e, name, parent, place, active);
    auto& t = o.addComponent<gw::Text>();
    t.text = content;
    t.fontSize = fontSize;
    return t;
}

gw::Image& image(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                 const std::string& sprite, bool active) {
    gw::GameObject& o = widget(e, name, parent, place, active);
    auto& i = o.addComponent<gw::Image>();
    i.sprite = sprite;
    return i;
}

void inputAction(gw::GameObject& widget, const std::string& action,
                 std::vector<gw::BoundCall> analog) {
    auto& a = widget.addComponent<gw::InputAction>();
    a.action = action;
    a.analog = std::move(analog);
}

// Both pointers are stored as given, null included.
void backAndConfirm(gw::GameObject& dialog, gw::GameObject* back, gw::GameObject* confirm,
                    bool navigable) {
    auto& keys = dialog.addComponent<gw::BackAndConfirm>();
    keys.back = back;
    keys.confirm = confirm;
    keys.navigable = navigable;
}

gw::AudioSource& audioSource(gw::GameObject& on, gw::ClipRef clip, bool loop, float volume) {
    auto& s = on.addComponent<gw::AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    s.volume = volume;
    return s;
}

// The sources are made first because the two components on the root are wired to their addresses.
// The bank supplies the clips, and the volumes are those the sources start with.
gw::GameObject& soundManager(gw::Engine& e, const SoundBank& bank, gw::GameObject* parent) {
    gw::GameObject& root = object(e, "SoundManager", parent);
    auto& music = audioSource(object(e, "Music", &root), bank.music, true, 0.6f);
    music.playOnAwake = true;
    // Has no clip of its own: the click and checkpoint sounds go to SoundManager separately,
    // below.
    auto& effects = audioSource(object(e, "Effects", &root), nullptr, false);
    auto& rain = audioSource(object(e, "Rain", &root), bank.rain, true, 0.8f);
    auto& thunder = audioSource(object(e, "Thunder", &root), bank.thunder, false);
    auto& sm = root.addComponent<SoundManager>();
    sm.backGroundMusicSource = &music;
    sm.generalMusicSource = &effects;
    sm.rain = &rain;
    sm.thunder = &thunder;
    sm.clickSound = bank.click;
    sm.checkPointSound = bank.checkpoint;
    auto& prefs = root.addComponent<AudioPreferences>();
    // The split decides which setting governs a source: rain and thunder go with the effects. A
    // source added above needs a place in one of these lists too.
    prefs.music = {&music};
    prefs.sounds = {&effects, &rain, &thunder};
    return root;
}

}  // namespace scenekit
