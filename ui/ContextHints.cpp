/*
 * Shows the player one hint at a time about the controls that matter at that moment of a level,
 * with a diagram of the arm's sticks and a panel kept off what the hint is about. Each frame
 * Update first marks in the store what the player has done, then picks the first hint in All()
 * order that applies and is not marked. Event handlers mark the steps reported from elsewhere: a
 * checkpoint, a pour, the end of the level. Start notes the stones' heights, which Update needs to
 * notice a lifted one. The marks carry no level, so a hint done in one level stays away in the
 * next until ShowAgain clears it.
 */
#include "ui/ContextHints.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/EventManager.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/visuals.h"
#include "services/settings.h"
#include "ui/LevelResults.h"
#include "ui/ScreenBox.h"

namespace {

// Holding the boom's stick this long counts as having moved the boom.
constexpr double kBoomSeconds = 0.3;
// A stone this far above where it lay has been lifted.
constexpr float kLifted = 1.0f;

// Asks for the whole chain of parents, so a widget that is itself on under a hidden parent counts
// as hidden. An unset reference counts as hidden too.
bool shownOnScreen(const gw::Ref<gw::GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Update calls this every frame, so setActive runs only on a real change. An unset reference is
// skipped, which lets a scene leave a widget out.
void show(const gw::Ref<gw::GameObject>& o, bool on) {
    if (gw::GameObject* g = o.get())
        if (g->activeSelf() != on) g->setActive(on);
}

void setText(const gw::Ref<gw::Text>& label, const std::string& text) {
    if (gw::Text* t = label.get()) t->text = text;
}

// These words end up in the store's keys through KeyOf, so changing one loses the marks saved
// under the old word.
const char* nameOf(ContextHints::Hint hint) {
    using H = ContextHints::Hint;
    switch (hint) {
        case H::Drive:
            return "drive";
        case H::Tools:
            return "tools";
        case H::Boom:
            return "boom";
        case H::Fill:
            return "fill";
        case H::Pour:
            return "pour";
        case H::Stone:
            return "stone";
        case H::Drop:
            return "drop";
        case H::Tip:
            return "tip";
        case H::None:
            break;
    }
    return "none";
}

// The keys bound to an action: the player's own map, else the default one.
std::vector<std::string> keyListOf(const gw::Settings& s, const std::string& action) {
    // An entry in the player's map wins even when its list is empty: an action the player has
    // unbound shows as "-" and not with its default key.
    if (auto it = s.controls.keys.find(action); it != s.controls.keys.end()) return it->second;
    for (const auto& [name, keys] : gw::ControlSettings::defaultKeys())
        if (name == action) return keys;
    return {};
}

// The keys of an action, as "W/Up".
std::string keysOf(const gw::Settings& s, const std::string& action) {
    std::string out;
    for (const auto& k : keyListOf(s, action)) out += (out.empty() ? "" : "/") + k;
    return out.empty() ? "-" : out;
}

// The shortest key of an action ("Y" before "Keypad 8"): the stick diagram has room for one key
// a direction, and the hint's own text names them all.
std::string shortestKeyOf(const gw::Settings& s, const std::string& action) {
    // The comparison is strict, so of several keys of the same length the first in the list is
    // kept.
    std::string best;
    for (const auto& k : keyListOf(s, action))
        if (!k.empty() && (best.empty() || k.size() < best.size())) best = k;
    return best.empty() ? "-" : best;
}

// The controls a hint names: the keys after a key or the mouse, the pad's after a pad, the
// on-screen controls after a touch; before any input, the phone's screen or the keyboard.
enum class Controls { Keys, Pad, Touch };

// With no input so far the switch falls through to the last line, where the kind of device
// decides.
Controls deviceOf(gw::Engine& e) {
    switch (e.input().lastDevice()) {
        case gw::InputDevice::Keyboard:
        case gw::InputDevice::Mouse:
            return Controls::Keys;
        case gw::InputDevice::Pad:
            return Controls::Pad;
        case gw::InputDevice::Touch:
            return Controls::Touch;
        case gw::InputDevice::None:
            break;
    }
    return e.device().isMobile() ? Controls::Touch : Controls::Keys;
}

const gw::Settings& settingsOf(gw::Engine& e) {
    // The function returns a reference, so the fallback has to outlive the call; it is built once
    // and serves every engine that has no settings service.
    static const gw::Settings defaults = gw::Settings::defaults();
    const gw::Settings* s = e.service<gw::Settings>();
    return s ? *s : defaults;
}

// The pad's sticks for the arm's joints: ISO puts the boom on the right stick, SAE on the left.
struct PadSticks {
    const char* boom;
    const char* stick;
};

PadSticks padSticks(const gw::Settings& s) {
    // Only the exact text "SAE" swaps the sticks; any other value is taken as ISO. showDiagram
    // makes the same test, and the two must agree or the hint and the diagram would name different
    // sticks.
    if (s.controls.operatorPattern == "SAE") return {"left stick", "right stick"};
    return {"right stick", "left stick"};
}

}  // namespace

// The order is the priority: Update shows the first entry that applies and is not done. None is
// left out, since it stands for no hint and has no mark to set or clear.
const std::vector<ContextHints::Hint>& ContextHints::All() {
    static const std::vector<Hint> all = {Hint::Drive, Hint::Tools, Hint::Boom, Hint::Fill,
                                          Hint::Pour,  Hint::Stone, Hint::Drop, Hint::Tip};
    return all;
}

std::string ContextHints::KeyOf(Hint hint) {
    return std::string("hint_") + nameOf(hint);
}

// The events are static and hold on to this object, so each subscription here needs its match in
// OnDisable; otherwise an event could reach the object while it is disabled or gone.
void ContextHints::OnEnable() {
    EventManager::CheckPointSoundEvent.Subscribe(this, &ContextHints::CheckPointPassed);
    EventManager::fillUpDumperSandEvent.Subscribe(this, &ContextHints::Poured);
    EventManager::GameCompleteEvent.Subscribe(this, &ContextHints::Completed);
}

void ContextHints::OnDisable() {
    EventManager::CheckPointSoundEvent.Unsubscribe(this, &ContextHints::CheckPointPassed);
    EventManager::fillUpDumperSandEvent.Unsubscribe(this, &ContextHints::Poured);
    EventManager::GameCompleteEvent.Unsubscribe(this, &ContextHints::Completed);
}

void ContextHints::Start() {
    stoneHeights_.clear();
    // An unset stone still gets an entry, 0, so that the index of a height stays the index of its
    // stone.
    for (const auto& s : stones) stoneHeights_.push_back(s ? s->transform().position().y : 0.f);
    show(panel, false);
    showDiagram(false);
}

// A key that reads as anything but 1 means not done, including the 0 that ShowAgain writes.
bool ContextHints::done(Hint hint) const {
    return engine().store().getInt(KeyOf(hint)) == 1;
}

// Whether the level has this kind of work at all, by its four flags alone. Unlike applies, it
// ignores what is on screen, so markDone can accept a step whose hint was not showing.
bool ContextHints::belongs(Hint hint) const {
    switch (hint) {
        case Hint::Drive:
            return drives;
        case Hint::Tools:
        case Hint::Stone:
        case Hint::Drop:
            return lifts;
        case Hint::Boom:
            return digs || lifts;
        case Hint::Fill:
        case Hint::Pour:
            return digs;
        case Hint::Tip:
            return tips;
        case Hint::None:
            break;
    }
    return false;
}

void ContextHints::markDone(Hint hint) {
    // Done in a level that asks for it, whether or not its hint is on screen at the moment.
    if (!belongs(hint) || done(hint)) return;
    // The test above lets this write happen once per hint, though Update reports some steps again
    // every frame. It also keeps a level from marking work it does not have.
    engine().store().setInt(KeyOf(hint), 1);
}

void ContextHints::ShowAgain() {
    gw::Store& store = engine().store();
    for (Hint h : All())
        if (store.getInt(KeyOf(h)) != 0) store.setInt(KeyOf(h), 0);
    // Without this reset the time already gathered would pass the limit at once, and the boom's
    // hint would be marked done again in the next frame with the arm in use.
    boomMoved_ = 0;
}

// The request is only noted here and waits for TakeShowMeRequest; the results on the same object,
// if there are any, are told right away.
void ContextHints::ShowMe() {
    showMeAsked_ = true;
    if (auto* results = gameObject().getComponent<LevelResults>()) results->ShowMeUsed();
}

// Reading the request clears it, so it is answered once. Two calls of ShowMe before a read count
// as one request.
bool ContextHints::TakeShowMeRequest() {
    const bool asked = showMeAsked_;
    showMeAsked_ = false;
    return asked;
}

// Whether this is the moment for a hint, apart from whether it is done. In a digging level the arm
// opens with Boom; once that is marked, Fill follows while the bucket is empty, and Pour while it
// carries a load.
bool ContextHints::applies(Hint hint) const {
    const bool arm = shownOnScreen(armControls);
    switch (hint) {
        case Hint::Drive:
            return drives && (shownOnScreen(drivingControls) || shownOnScreen(extraControls));
        case Hint::Tools:
            return lifts && shownOnScreen(drivingControls) && !arm;
        case Hint::Boom:
            return (digs || lifts) && arm;
        case Hint::Fill:
            // Fill and Pour ask opposite things of the bucket's load, so the two never apply
            // together. Fill also waits for Boom, as it builds on the same stick movement.
            return digs && arm && done(Hint::Boom) && !shownOnScreen(bucketLoad);
        case Hint::Pour:
            return digs && arm && shownOnScreen(bucketLoad);
        case Hint::Stone:
            return lifts && arm && done(Hint::Boom);
        case Hint::Drop:
            // Waits for the mark that Update sets when a stone rises, so the player is told to
            // lift before being told where to put it down.
            return lifts && arm && done(Hint::Stone);
        case Hint::Tip:
            return tips && shownOnScreen(bedControl);
        case Hint::None:
            break;
    }
    return false;
}

void ContextHints::CheckPointPassed() {
    markDone(Hint::Drive);
}

void ContextHints::Poured() {
    markDone(Hint::Pour);
}

// All three are reported whatever the level was; markDone drops those that do not belong. A level
// that only tips marks Tip and leaves Pour and Drop to be taught later.
void ContextHints::Completed() {
    markDone(Hint::Pour);
    markDone(Hint::Drop);
    markDone(Hint::Tip);
    show(panel, false);
    showDiagram(false);
    // Forgetting the hint makes the next Update write the text afresh if another hint is due.
    shown_ = Hint::None;
}

void ContextHints::Update() {
    // What the player has done since the last frame.
    if (shownOnScreen(armControls)) {
        // Having the arm's controls open is itself the proof that the player found the tools. The
        // marks come before the choice below, so a hint fulfilled in this frame is already passed
        // over in it.
        markDone(Hint::Tools);
        // The time adds up over separate pushes and does not start again when the stick is let go:
        // 0.2 s now and 0.1 s later reach the limit of 0.3 s. Either direction counts, from half
        // deflection on.
        if (std::fabs(engine().input().axis("Vertical1")) >= 0.5f)
            boomMoved_ += engine().time().deltaTime;
        if (boomMoved_ >= kBoomSeconds) markDone(Hint::Boom);
        if (shownOnScreen(bucketLoad)) markDone(Hint::Fill);
        // The second bound covers stones that have no noted height. A stone that lay at y = 2
        // counts as lifted once it is above 3.
        for (std::size_t i = 0; i < stones.size() && i < stoneHeights_.size(); ++i)
            if (stones[i] && stones[i]->transform().position().y > stoneHeights_[i] + kLifted)
                markDone(Hint::Stone);
    }
    // The first hint not yet done whose moment it is, unless a dialog covers the level.
    Hint next = Hint::None;
    // A stopped clock counts as covered as well, so hints disappear in a pause even if no listed
    // dialog is open.
    bool covered = engine().timeScale() == 0;
    for (const auto& d : dialogs) covered = covered || shownOnScreen(d);
    if (!covered)
        for (Hint h : All())
            if (applies(h) && !done(h)) {
                next = h;
                break;
            }
    // Written again when the player changes hands, so the hint names what is in them now.
    const int device = static_cast<int>(deviceOf(engine()));
    if (next != shown_ || device != shownFor_) {
        shown_ = next;
        shownFor_ = device;
        if (next != Hint::None) setText(hintText, textOf(next));
    }
    // Runs every frame and not only on a new hint, because the camera and the targets move and the
    // panel may have to make way.
    show(panel, next != Hint::None);
    if (next != Hint::None) placePanel(next);
    const bool armHint = next == Hint::Boom || next == Hint::Fill || next == Hint::Pour ||
                         next == Hint::Stone || next == Hint::Drop;
    showDiagram(armHint);
    const bool touch = deviceOf(engine()) == Controls::Touch;
    // The arrow is kept for the two hints that ask for one push along a single stick; the others
    // involve swinging or a second stick.
    show(stickArrow, touch && (next == Hint::Boom || next == Hint::Fill));
}

// The wording depends on the device in hand: key names come from the player's own map, while pad
// and touch texts name fixed controls. Cases without a pad line of their own use the last sentence
// for both pad and touch.
std::string ContextHints::textOf(Hint hint) const {
    gw::Engine& e = engine();
    const gw::Settings& s = settingsOf(e);
    const Controls device = deviceOf(e);
    auto k = [&s](const char* action) { return keysOf(s, action); };
    const PadSticks pad = padSticks(s);
    const bool keys = device == Controls::Keys, onPad = device == Controls::Pad;
    switch (hint) {
        case Hint::Drive:
            if (keys)
                return "Hold " + k("race") + " to drive, " + k("left") + " and " + k("right") +
                       " to steer. Follow the checkpoints.";
            if (onPad)
                return "Hold the right trigger to drive, the left stick to steer. Follow the "
                       "checkpoints.";
            return "Hold the pedal on the right to drive and steer on the left. Follow the "
                   "checkpoints.";
        case Hint::Tools:
            if (keys) return "Press " + k("tools") + " to work the arm.";
            if (onPad) return "Press Y to work the arm.";
            return "Tap TOOLS to work the arm.";
        case Hint::Boom:
            if (keys) return k("stick1-up") + " and " + k("stick1-down") + " move the boom.";
            // The std::string is needed because two plain character pointers cannot be added.
            if (onPad) return std::string("The ") + pad.boom + " up and down moves the boom.";
            return "The left stick up and down moves the boom.";
        case Hint::Fill:
            if (keys) return "Hold " + k("stick1-up") + ": push up to curl the bucket and fill it.";
            if (onPad)
                return std::string("The ") + pad.boom + ": push up to curl the bucket and fill it.";
            return "Left stick: push up to curl the bucket and fill it.";
        case Hint::Pour:
            if (keys)
                return "Swing over the bed and open the bucket to pour: " + k("stick1-left") + "/" +
                       k("stick1-right") + " swing, " + k("stick2-right") + " opens.";
            // Swing and bucket sit on the same sticks in both pad patterns, so this sentence needs
            // no stick from padSticks.
            return "Swing over the bed and open the bucket to pour: the left stick sideways "
                   "swings, the right stick to the right opens.";
        case Hint::Stone:
            if (keys)
                return "Swing to a stone (" + k("stick1-left") + "/" + k("stick1-right") +
                       ") and dig in just short of it (" + k("stick1-up") +
                       "): it rolls into the bucket. Lift it out with " + k("stick1-down") + ".";
            if (onPad)
                return std::string(
                           "Swing to a stone (left stick sideways) and dig in just short "
                           "of it (") +
                       pad.boom + " up): it rolls into the bucket. Lift it out.";
            return "Swing to a stone (left stick sideways) and dig in just short of it (left "
                   "stick up): it rolls into the bucket. Lift it out.";
        case Hint::Drop:
            if (keys)
                return "Swing over the dumper's bed and lower the stone onto it, then open the "
                       "bucket (" +
                       k("stick2-right") + ").";
            return "Swing over the dumper's bed and lower the stone onto it, then open the "
                   "bucket (right stick to the right).";
        case Hint::Tip:
            if (keys) return "Hold " + k("stick1-up") + " to raise the bed and tip the load.";
            if (onPad) return "Push the left stick up to raise the bed and tip the load.";
            return "Push the stick up to raise the bed and tip the load.";
        case Hint::None:
            break;
    }
    return {};
}

// While the diagram is on, its labels are set again on each call, so they follow a change of
// device, key map or pattern without any state of their own.
void ContextHints::showDiagram(bool on) {
    show(diagram, on);
    if (!on) return;
    gw::Engine& e = engine();
    const gw::Settings& s = settingsOf(e);
    auto k = [&s](const char* action) { return shortestKeyOf(s, action); };
    switch (deviceOf(e)) {
        case Controls::Keys:
            setText(diagramTitle, "Arm keys");
            setText(diagramLeft, k("stick1-up") + "/" + k("stick1-down") + " boom\n" +
                                     k("stick1-left") + "/" + k("stick1-right") + " swing");
            setText(diagramRight, k("stick2-up") + "/" + k("stick2-down") + " stick\n" +
                                      k("stick2-left") + "/" + k("stick2-right") + " bucket");
            break;
        case Controls::Pad:
            // The patterns exchange only the up and down movements, boom and stick; sideways stays
            // swing on the left and bucket on the right.
            if (s.controls.operatorPattern == "SAE") {
                setText(diagramTitle, "Pad: SAE");
                setText(diagramLeft, "up/down boom\nsideways swing");
                setText(diagramRight, "up/down stick\nsideways bucket");
            } else {
                setText(diagramTitle, "Pad: ISO");
                setText(diagramLeft, "up/down stick\nsideways swing");
                setText(diagramRight, "up/down boom\nsideways bucket");
            }
            break;
        case Controls::Touch:
            setText(diagramTitle, "Sticks");
            setText(diagramLeft, "up/down boom\nsideways swing");
            setText(diagramRight, "up/down stick\nsideways bucket");
            break;
    }
}

// The objects the hint's panel should not cover. Hidden ones are left out, and an empty result
// means that only the read-outs limit where the panel may stand.
std::vector<gw::GameObject*> ContextHints::targetsOf(Hint hint) const {
    std::vector<gw::GameObject*> out;
    auto add = [&out](const gw::Ref<gw::GameObject>& o) {
        if (shownOnScreen(o)) out.push_back(o.get());
    };
    switch (hint) {
        case Hint::Drive:
            if (shownOnScreen(route))
                for (gw::GameObject* c : route->children())
                    if (c->activeSelf()) {
                        // Only the first child that is switched on counts, not the rest of the
                        // route. Its own switch is enough to ask for, as the route above it is
                        // known to be showing.
                        out.push_back(c);
                        break;
                    }
            break;
        case Hint::Tools:
            add(guideArrow);
            for (const auto& s : stones) add(s);
            break;
        case Hint::Stone:
            for (const auto& s : stones) add(s);
            break;
        case Hint::Fill:
            add(bucket);
            break;
        case Hint::Pour:
        case Hint::Drop:
            add(dumper);
            break;
        // The boom's hint is about a stick (the diagram and the arrow show it), the bed's about
        // the truck the player drives: neither is about a place in the world.
        case Hint::Boom:
        case Hint::Tip:
        case Hint::None:
            break;
    }
    return out;
}

// Moves the panel for real. placePanel also uses it to try places out, so the panel may pass
// through several within one call.
void ContextHints::applyPlace(std::size_t index) {
    gw::GameObject* p = panel.get();
    auto* rt = p ? p->getComponent<gw::RectTransform>() : nullptr;
    if (!rt || index >= panelPlaces.size()) return;
    const Place& place = panelPlaces[index];
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    rt->anchoredPosition = place.offset;
    rt->sizeDelta = place.size;
    rt->pivot = place.pivot;
}

void ContextHints::placePanel(Hint hint) {
    gw::Engine& e = engine();
    const gw::Camera* cam = gw::screenCamera(e);
    gw::GameObject* p = panel.get();
    auto* rt = p ? p->getComponent<gw::RectTransform>() : nullptr;
    // Without a camera, a panel or any place to choose from, the panel stays where it is.
    if (!cam || !rt || panelPlaces.empty()) return;
    const int width = e.device().screenWidth(), height = e.device().screenHeight();
    std::vector<gw::Rect> boxes, readOuts;
    for (gw::GameObject* t : targetsOf(hint))
        if (auto box = gw::screenBoxOf(*t, *cam, width, height)) boxes.push_back(*box);
    for (const auto& w : keepClear)
        if (shownOnScreen(w))
            if (auto* wrt = w->getComponent<gw::RectTransform>())
                readOuts.push_back(wrt->screenRect());
    // Sums the overlaps in area; where two boxes lie over each other the shared part counts twice.
    // A panel from x = 100 to 300 and a box from 250 to 350 share a width of 300 - 250 = 50. The
    // overlap test must come first: for a box apart in both directions both factors are negative
    // and would multiply to a positive area.
    auto covered = [](const gw::Rect& r, const std::vector<gw::Rect>& under) {
        float area = 0;
        for (const gw::Rect& b : under)
            if (gw::overlaps(r, b))
                area += (std::min(r.x + r.width, b.x + b.width) - std::max(r.x, b.x)) *
                        (std::min(r.y + r.height, b.y + b.height) - std::max(r.y, b.y));
        return area;
    };
    // How much the panel hides at a place: of the read-outs first (a place that covers one is
    // worse than any that covers none), then of what the hint is about.
    auto hidden = [&](std::size_t index) {
        applyPlace(index);
        const gw::Rect r = rt->screenRect();
        // Pairs compare by their first member and then by the second, which gives the read-outs
        // their precedence: (0, 5000) beats (1, 0).
        return std::pair{covered(r, readOuts), covered(r, boxes)};
    };
    // It stays where it stands while that is clear, so it does not jump about.
    if (place_ >= panelPlaces.size()) place_ = 0;
    auto best = hidden(place_);
    std::size_t chosen = place_;
    const std::pair<float, float> clear{0.f, 0.f};
    // Skipped altogether when the present place hides nothing, and ended at the first place that
    // is clear. With no clear place the least covered wins, and on a tie the panel stays, since
    // only a smaller value replaces the best.
    for (std::size_t i = 0; i < panelPlaces.size() && best != clear; ++i)
        if (const auto h = hidden(i); h < best) best = h, chosen = i;
    place_ = chosen;
    // The search leaves the panel at the last place it tried, so the chosen one has to be applied
    // again.
    applyPlace(place_);
}

// Registers the level's flags and the scene objects the hints work with. What is kept between
// frames, such as shown_, place_ and boomMoved_, is left out.
void ContextHints::Describe(gw::ClassBuilder<ContextHints>& c) {
    GW_FIELD(c, drives);
    GW_FIELD(c, digs);
    GW_FIELD(c, lifts);
    GW_FIELD(c, tips);
    GW_FIELD(c, panel);
    GW_FIELD(c, hintText);
    GW_FIELD(c, diagram);
    GW_FIELD(c, diagramTitle);
    GW_FIELD(c, diagramLeft);
    GW_FIELD(c, diagramRight);
    GW_FIELD(c, stickArrow);
    GW_FIELD(c, drivingControls);
    GW_FIELD(c, extraControls);
    GW_FIELD(c, armControls);
    GW_FIELD(c, bedControl);
    GW_FIELD(c, bucketLoad);
    GW_FIELD(c, stones);
    GW_FIELD(c, dialogs);
    GW_FIELD(c, route);
    GW_FIELD(c, bucket);
    GW_FIELD(c, dumper);
    GW_FIELD(c, guideArrow);
    GW_FIELD(c, keepClear);
    // The two operations are registered under text names, which do not follow when a method is
    // renamed.
    c.op("ShowAgain", &ContextHints::ShowAgain);
    c.op("ShowMe", &ContextHints::ShowMe);
}
