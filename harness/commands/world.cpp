// The world: placing an object, and the trigger and contact reports the physics would give.
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "harness/commands/validator.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/physics/testing.h"

namespace gw::scenario {

namespace {

// Places objects and reports triggers and contacts to the physics by script. Each command names
// two objects by selector: the parse functions store the pair, validatePair checks the names, and
// the run functions resolve them to objects. A teleport changes the transform and then syncs the
// physics, while the trigger and touch commands find a collider for each object and deliver the
// report directly, without testing whether the two overlap.
bool parseTeleport(LineParser& p, CommandArgs& out) {
    TeleportArgs a;
    if (!p.selector(1, a.object) || !p.selector(2, a.to)) return false;
    out = std::move(a);
    return true;
}

// One parser for `enter`, `stay` and `exit`; the table fixes the phase as a template argument.
template <TriggerArgs::Phase kPhase>
bool parseTrigger(LineParser& p, CommandArgs& out) {
    TriggerArgs a;
    a.phase = kPhase;
    if (!p.selector(1, a.object) || !p.selector(2, a.zone)) return false;
    out = std::move(a);
    return true;
}

bool parseTouch(LineParser& p, CommandArgs& out) {
    TouchArgs a;
    if (!p.selector(1, a.object) || !p.selector(2, a.other)) return false;
    out = std::move(a);
    return true;
}

// Both selectors of the line, whichever command it is.
std::pair<const Selector*, const Selector*> selectorsOf(const Command& c) {
    if (auto* a = std::get_if<TeleportArgs>(&c.args)) return {&a->object, &a->to};
    if (auto* a = std::get_if<TriggerArgs>(&c.args)) return {&a->object, &a->zone};
    // Only a touch is left at this point. A command with other arguments would make std::get
    // throw, so a new command that uses validatePair needs its own branch above. The pointers lead
    // into the command, so they are valid only as long as it is.
    const auto& a = std::get<TouchArgs>(c.args);
    return {&a.object, &a.other};
}

void validatePair(Validator& v, const Command& c) {
    auto [first, second] = selectorsOf(c);
    // Both selectors are checked even if the first is wrong, so one pass reports both mistakes.
    v.selector(c, *first);
    v.selector(c, *second);
}

// The collider that stands for an object: its own, else the first in its children.
Collider* colliderOf(GameObject& o) {
    // A collider of its own that is disabled does not count, and the search goes on to the
    // children. Null means that no enabled one was found.
    if (auto* c = o.getComponent<Collider>(); c && c->isActiveAndEnabled()) return c;
    for (auto* c : o.getComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void runTeleport(RunContext& r, const Command& c) {
    const auto& args = std::get<TeleportArgs>(c.args);
    // Both objects are resolved before anything moves, so a failed teleport leaves the first one
    // where it was.
    RunContext::Resolved a = r.resolve(args.object);
    if (!a.object) return r.fail(c, a.why);
    RunContext::Resolved b = r.resolve(args.to);
    if (!b.object) return r.fail(c, b.why);
    Transform& t = a.object->transform();
    t.setPosition(b.object->transform().position());
    t.setRotation(b.object->transform().rotation());
    // A placed object stands still: what it then enters is where it was put.
    if (auto* body = a.object->getComponent<Rigidbody>()) {
        // Without this, speed gathered before the move would carry the object away from its new
        // place on the next physics step.
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    // Comes last, so the physics picks up the position, rotation and velocities together.
    r.physics().sync();
}

// The two objects' colliders, both objects active; else what is missing.
std::string collidersOf(RunContext& r, const Command& c, Collider*& ca, Collider*& cb) {
    auto [first, second] = selectorsOf(c);
    RunContext::Resolved a = r.resolve(*first);
    if (!a.object) return a.why;
    RunContext::Resolved b = r.resolve(*second);
    if (!b.object) return b.why;
    // The objects' activity is checked before their colliders, so an inactive object is reported
    // as such and not as lacking an enabled collider.
    for (GameObject* o : {a.object, b.object})
        if (!o->activeInHierarchy())
            return o->path() + " is not active (its colliders take no part)";
    // The two output pointers are fit for use only when the returned text is empty: ca may already
    // be set when the search for cb fails.
    ca = colliderOf(*a.object);
    if (!ca) return a.object->path() + " has no enabled collider";
    cb = colliderOf(*b.object);
    if (!cb) return b.object->path() + " has no enabled collider";
    return {};
}

void runTrigger(RunContext& r, const Command& c) {
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    // An empty text means success, and both pointers are then set, which the dereferences below
    // depend on.
    if (std::string why = collidersOf(r, c, ca, cb); !why.empty()) return r.fail(c, why);
    // Translates the script's phase into the physics' own enum, one case for each, so that the
    // argument struct need not use the physics type.
    switch (std::get<TriggerArgs>(c.args).phase) {
        case TriggerArgs::Phase::Enter:
            testhooks::deliverTrigger(r.physics(), TriggerPhase::Enter, *ca, *cb);
            break;
        case TriggerArgs::Phase::Stay:
            testhooks::deliverTrigger(r.physics(), TriggerPhase::Stay, *ca, *cb);
            break;
        case TriggerArgs::Phase::Exit:
            testhooks::deliverTrigger(r.physics(), TriggerPhase::Exit, *ca, *cb);
            break;
    }
}

void runTouch(RunContext& r, const Command& c) {
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    if (std::string why = collidersOf(r, c, ca, cb); !why.empty()) return r.fail(c, why);
    // The contact point is midway between the transforms of the two colliders, which may belong to
    // children of the named objects: (0, 0, 0) and (2, 0, 4) give (1, 0, 2). It need not lie on
    // either surface.
    Vec3 pa = ca->transform().position(), pb = cb->transform().position();
    testhooks::deliverContact(r.physics(), *ca, *cb, (pa + pb) * 0.5f);
}

using Phase = TriggerArgs::Phase;

// Every entry takes exactly two arguments and shares validatePair. None sets setsTheStage, since
// these commands act on objects already in the scene.
constexpr CommandSpec kCommands[] = {
    {.word = "teleport",
     .usage = "teleport SEL TO_SEL",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseTeleport,
     .validate = validatePair,
     .run = runTeleport},
    {.word = "enter",
     .usage = "enter SEL ZONE_SEL",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseTrigger<Phase::Enter>,
     .validate = validatePair,
     .run = runTrigger},
    {.word = "stay",
     .usage = "stay SEL ZONE_SEL",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseTrigger<Phase::Stay>,
     .validate = validatePair,
     .run = runTrigger},
    {.word = "exit",
     .usage = "exit SEL ZONE_SEL",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseTrigger<Phase::Exit>,
     .validate = validatePair,
     .run = runTrigger},
    {.word = "touch",
     .usage = "touch SEL OTHER_SEL",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseTouch,
     .validate = validatePair,
     .run = runTouch},
};

}  // namespace

std::span<const CommandSpec> worldCommands() {
    return kCommands;
}

}  // namespace gw::scenario
