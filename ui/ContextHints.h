// Short hints in context the first time a player meets a machine or a tool: how to drive, how
// the stick moves the boom, how to fill the bucket and pour it, lift a stone, tip the bed. Each
// stays on screen until the player has done it once and is then never shown again (kept in the
// store); the pause dialog brings them all back. A hint names the keys, the pad's controls or
// the on-screen controls, after the input used last; on the excavator a small diagram shows
// the two sticks and what each of their directions moves (the pad's ISO or SAE pattern).
#pragma once

#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/ui.h"

namespace gw {
class Store;
}

class ContextHints : public gw::Component {
    GW_COMPONENT(ContextHints)
public:
    // The hints in the order they come up.
    enum class Hint { Drive, Tools, Boom, Fill, Pour, Stone, Drop, Tip, None };

    // What the level asks of the player, from its data.
    bool drives = false;  // a route to a parking zone or a drop site
    bool digs = false;    // fill the bucket and pour it into the dumper
    bool lifts = false;   // lift a stone onto the dumper
    bool tips = false;    // tip the bed's load at the drop site

    gw::Ref<gw::GameObject> panel;
    // Where the panel may stand, in the canvas's units: the first place unless what the hint is
    // about lies under it there (the next gate, the bucket, the dumper's bed, the stones).
    struct Place {
        gw::Vec2 anchorMin, anchorMax, offset, size;
        gw::Vec2 pivot{0.5f, 1};
    };
    std::vector<Place> panelPlaces;
    gw::Ref<gw::Text> hintText;
    gw::Ref<gw::GameObject> diagram;
    gw::Ref<gw::Text> diagramTitle;
    gw::Ref<gw::Text> diagramLeft;
    gw::Ref<gw::Text> diagramRight;
    // The arrow on the stick that moves the boom (on-screen controls only).
    gw::Ref<gw::GameObject> stickArrow;

    // What the hints watch.
    gw::Ref<gw::GameObject> drivingControls;
    gw::Ref<gw::GameObject> extraControls;
    gw::Ref<gw::GameObject> armControls;
    gw::Ref<gw::GameObject> bedControl;
    gw::Ref<gw::GameObject> bucketLoad;
    std::vector<gw::Ref<gw::GameObject>> stones;
    // What the hints are about, for the panel to leave clear.
    gw::Ref<gw::GameObject> route;  // the checkpoints: the next is the first shown
    gw::Ref<gw::GameObject> bucket;
    gw::Ref<gw::GameObject> dumper;      // the one waiting to be loaded
    gw::Ref<gw::GameObject> guideArrow;  // over the stone to lift first
    // Read-outs the panel leaves clear while they are shown (the parking bar, the level's own
    // instruction).
    std::vector<gw::Ref<gw::GameObject>> keepClear;
    // While one of these is shown, no hint is.
    std::vector<gw::Ref<gw::GameObject>> dialogs;

    // Every hint once more, each at its moment (the pause dialog's button).
    void ShowAgain();
    // "Show me": asks for the operator to play the next step (a star less at the level's end).
    void ShowMe();
    // The request, taken by whoever answers it (the live play's operator); false when none.
    bool TakeShowMeRequest();

    // The hint on screen now (None when none is).
    Hint shown() const { return shown_; }
    // The shown objects the hint is about (none for a hint about no one place).
    std::vector<gw::GameObject*> targetsOf(Hint hint) const;
    // The place of panelPlaces the panel stands at.
    std::size_t placeIndex() const { return place_; }

    // "hint_boom": 1 once the player has done what the hint asks.
    static std::string KeyOf(Hint hint);
    static const std::vector<Hint>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Describe(gw::ClassBuilder<ContextHints>& c);

private:
    // The level asks for what the hint teaches.
    bool belongs(Hint hint) const;
    // It is the hint's moment.
    bool applies(Hint hint) const;
    bool done(Hint hint) const;
    void markDone(Hint hint);
    std::string textOf(Hint hint) const;
    void showDiagram(bool on);
    // Moves the panel off what the hint is about, where a place lets it.
    void placePanel(Hint hint);
    void applyPlace(std::size_t index);
    void CheckPointPassed();
    void Poured();
    void Completed();

    Hint shown_ = Hint::None;
    int shownFor_ = -1;  // the controls the hint's text names
    bool showMeAsked_ = false;
    std::size_t place_ = 0;
    double boomMoved_ = 0;  // seconds the boom's stick has been held
    std::vector<float> stoneHeights_;
};
