// The marks the machines' wheels and tracks print on the ground as they roll: every few tens of
// centimetres a wheel on the ground lays a short darker stretch (lugs and gaps in turn) over the
// ground's own colour there, which fades back into the ground and is dropped. All the marks are
// one mesh, made again a few times a second. Only looks: nothing the game reads changes.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/ui.h"

class TyreMarks : public gw::Component {
    GW_COMPONENT(TyreMarks)
public:
    struct Wheel {
        gw::Ref<gw::GameObject> at;  // the wheel's or track's middle
        float radius = 0.5f;         // from its middle down to the ground
        float width = 0.5f;
    };
    std::vector<Wheel> wheels;
    float spacing = 0.3f;   // metres rolled between prints
    float lifetime = 40;    // game seconds a mark takes to fade into the ground
    float darkness = 0.3f;  // how much darker than the ground a fresh mark is (0 to 1)
    std::size_t most = 1200;

    void Start() override;
    void Update() override;

    std::size_t markCount() const { return marks_.size(); }
    // The colour a mark printed on `ground` shows `age` seconds later.
    gw::Color markColor(gw::Color ground, bool lug, float age) const;

    static void Describe(gw::ClassBuilder<TyreMarks>& c);

private:
    struct Mark {
        gw::Vec3 corners[4];
        gw::Color ground;
        double born = 0;
        bool lug = false;
    };
    void print(std::size_t wheel, gw::Vec3 from, gw::Vec3 to, float width);
    void rebuild();

    std::deque<Mark> marks_;
    std::vector<std::optional<gw::Vec3>> last_;
    std::vector<bool> lug_;
    double builtAt_ = -1;
    bool changed_ = false;
};
