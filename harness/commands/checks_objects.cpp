// Checks of one scene object: active, where and how turned, its sound, light, material,
// animator, particles, collider and body.
#include <algorithm>
#include <cmath>

#include "harness/commands/check_table.h"
#include "harness/commands/checks.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/validator.h"
#include "platform/audio.h"
#include "platform/numbers.h"
#include "platform/physics/physics.h"
#include "platform/visuals.h"

namespace gw::scenario {

namespace {

bool parseFlag(CheckParser& p, CheckArgs& out) {
    ObjectFlagCheck a;
    if (!p.selector(0, a.object) || !p.yesNo(1, a.yes)) return false;
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateActive(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectFlagCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    if (o->activeInHierarchy() == a.yes) return std::nullopt;
    return std::string("found ") + o->path() + (o->activeInHierarchy() ? " active" : " inactive") +
           (o->activeSelf() ? "" : " (itself)");
}

std::optional<std::string> evaluatePlaying(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectFlagCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    auto* src = o->getComponent<AudioSource>();
    if (!src) return "found " + o->path() + " has no AudioSource";
    if (src->isPlaying() == a.yes) return std::nullopt;
    return std::string("found ") + (src->isPlaying() ? "playing" : "not playing");
}

std::optional<std::string> evaluateParticles(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectFlagCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    ParticleEffect* p = nullptr;
    if (auto why = componentOf(*o, p, "ParticleEffect")) return why;
    if (p->isPlaying() == a.yes) return std::nullopt;
    return std::string("found ") + (p->isPlaying() ? "playing" : "not playing");
}

// The collider that answers for an object in a trigger check: its own, else a child's.
Collider* anyColliderOf(GameObject& o) {
    if (auto* c = o.getComponent<Collider>()) return c;
    auto children = o.getComponentsInChildren<Collider>(true);
    return children.empty() ? nullptr : children.front();
}

std::optional<std::string> evaluateTrigger(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectFlagCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Collider* col = anyColliderOf(*o);
    if (!col) return "found " + o->path() + " has no collider";
    if (col->isTrigger() == a.yes) return std::nullopt;
    return std::string("found ") + (col->isTrigger() ? "a trigger" : "solid");
}

bool parseXYZ(CheckParser& p, CheckArgs& out) {
    return objectNumbers(p, out, 3, {"X", "Y", "Z"});
}

// The tolerance a check of one object compares its numbers with.
double toleranceOf(const ObjectNumbersCheck& a) {
    return a.tolerance.value_or(static_cast<float>(kTolerance));
}

bool nearXYZ(Vec3 have, const std::vector<float>& want, double tol) {
    return near(have.x, want[0], tol) && near(have.y, want[1], tol) && near(have.z, want[2], tol);
}

std::optional<std::string> evaluatePosition(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Vec3 p = o->transform().position();
    if (nearXYZ(p, a.numbers, toleranceOf(a))) return std::nullopt;
    // Every digit the float has: a position found can be pinned exactly.
    return "found " + formatShortest(p.x) + " " + formatShortest(p.y) + " " + formatShortest(p.z);
}

// The angle between two rotations, in degrees; from the difference's vector part, so equal
// rotations read 0 and not the few hundredths a float arc cosine gives.
bool nearAngles(Quat have, Vec3 wantDegrees, double tolerance) {
    Quat want = Quat::fromEuler(wantDegrees);
    const double ax = have.x, ay = have.y, az = have.z, aw = have.w;
    const double bx = want.x, by = want.y, bz = want.z, bw = want.w;
    // conj(have) * want
    const double w = aw * bw + ax * bx + ay * by + az * bz;
    const double x = aw * bx - ax * bw - ay * bz + az * by;
    const double y = aw * by + ax * bz - ay * bw - az * bx;
    const double z = aw * bz - ax * by + ay * bx - az * bw;
    const double angle = 2 * std::atan2(std::sqrt(x * x + y * y + z * z), std::fabs(w));
    return angle * 180 / 3.14159265358979323846 <= tolerance;
}

template <bool kWorld>
std::optional<std::string> evaluateRotation(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    const std::vector<float>& v = a.numbers;
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Quat q = kWorld ? o->transform().rotation() : o->transform().localRotation();
    if (nearAngles(q, {v[0], v[1], v[2]}, toleranceOf(a))) return std::nullopt;
    return "found " + messageVector(q.toEuler());
}

std::optional<std::string> evaluateScale(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Vec3 s = o->transform().localScale();
    if (nearXYZ(s, a.numbers, toleranceOf(a))) return std::nullopt;
    return "found " + messageVector(s);
}

std::optional<std::string> evaluateCenterOfMass(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Rigidbody* b = nullptr;
    if (auto why = componentOf(*o, b, "Rigidbody")) return why;
    Vec3 c = b->centerOfMass();
    if (nearXYZ(c, a.numbers, toleranceOf(a))) return std::nullopt;
    return "found " + messageVector(c);
}

bool parseTextureOffset(CheckParser& p, CheckArgs& out) {
    return objectNumbers(p, out, 2, {"X", "Y"});
}

std::optional<std::string> evaluateTextureOffset(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    const double tol = toleranceOf(a);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    MeshRenderer* m = nullptr;
    if (auto why = componentOf(*o, m, "MeshRenderer")) return why;
    if (!m->sharedMaterial) return "found " + o->path() + " has no material";
    Vec2 off = m->sharedMaterial->mainTextureOffset;
    if (near(off.x, a.numbers[0], tol) && near(off.y, a.numbers[1], tol)) return std::nullopt;
    return "found " + messageNumber(off.x) + " " + messageNumber(off.y);
}

constexpr std::string_view kLightUsage = "light SEL INTENSITY [R G B [A]]";

bool parseLight(CheckParser& p, CheckArgs& out) {
    const std::size_t n = p.count();
    if (n != 2 && n != 5 && n != 6) return p.need(2, 2, kLightUsage);
    ObjectNumbersCheck a;
    if (!p.selector(0, a.object) ||
        !p.floats(1, n - 1, a.numbers, {"INTENSITY", "R", "G", "B", "A"}))
        return false;
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateLight(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<ObjectNumbersCheck>(args);
    const std::vector<float>& v = a.numbers;
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Light* l = nullptr;
    if (auto why = componentOf(*o, l, "Light")) return why;
    bool match = near(l->intensity, v[0], kTolerance);
    if (v.size() >= 4)
        match = match && near(l->color.r, v[1], kTolerance) && near(l->color.g, v[2], kTolerance) &&
                near(l->color.b, v[3], kTolerance);
    if (v.size() == 5) match = match && near(l->color.a, v[4], kTolerance);
    if (match) return std::nullopt;
    return "found " + messageNumber(l->intensity) + " " + messageNumber(l->color.r) + " " +
           messageNumber(l->color.g) + " " + messageNumber(l->color.b) + " " +
           messageNumber(l->color.a);
}

bool parseAnimator(CheckParser& p, CheckArgs& out) {
    AnimatorCheck a;
    if (!p.selector(0, a.object)) return false;
    a.parameter = p.word(1).text;
    a.value = p.word(2).text;
    if (a.value != "true" && a.value != "false" && !parseFloat(a.value))
        return p.failWith("VALUE must be true, false or a number, not \"" + a.value + "\"");
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateAnimator(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<AnimatorCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Animator* animator = nullptr;
    if (auto why = componentOf(*o, animator, "Animator")) return why;
    if (a.value == "true" || a.value == "false") {
        bool have = animator->getBool(a.parameter);
        if (have == (a.value == "true")) return std::nullopt;
        return std::string("found ") + (have ? "true" : "false");
    }
    float have = animator->getFloat(a.parameter);
    if (near(have, parseFloat(a.value).value_or(0), kTolerance)) return std::nullopt;
    return "found " + messageNumber(have);
}

bool parseAnimatorState(CheckParser& p, CheckArgs& out) {
    AnimatorStateCheck a;
    if (!p.selector(0, a.object)) return false;
    a.state = p.word(1).text;
    if (p.count() == 3) {
        long long layer = 0;
        if (!p.integer(2, 0, 255, layer, "LAYER")) return false;
        a.layer = static_cast<int>(layer);
    }
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateAnimatorState(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<AnimatorStateCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Animator* animator = nullptr;
    if (auto why = componentOf(*o, animator, "Animator")) return why;
    std::string have = animator->currentState(a.layer);
    if (have == a.state) return std::nullopt;
    return have.empty() ? std::string("found no state playing") : "found " + have;
}

// The parts of a body that can be frozen, by the words scripts give them.
const RigidbodyConstraints kFrozenFlags[] = {
    RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
    RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
    RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ};
const char* const kFrozenWords[] = {"position-x", "position-y", "position-z",
                                    "rotation-x", "rotation-y", "rotation-z"};

bool parseFrozen(CheckParser& p, CheckArgs& out) {
    FrozenCheck a;
    if (!p.selector(0, a.object)) return false;
    const std::vector<Word> words = p.rest(1);
    if (!(words.size() == 1 && words[0].text == "none"))
        for (const Word& word : words) {
            if (std::none_of(std::begin(kFrozenWords), std::end(kFrozenWords),
                             [&](const char* f) { return word.text == f; }))
                return p.failWith(
                    "AXIS must be none or position-x, position-y, position-z, "
                    "rotation-x, rotation-y, rotation-z, not \"" +
                    word.text + "\"");
            a.axes.push_back(word.text);
        }
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateFrozen(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<FrozenCheck>(args);
    GameObject* o = nullptr;
    if (auto why = objectFor(r, a.object, o)) return why;
    Rigidbody* b = nullptr;
    if (auto why = componentOf(*o, b, "Rigidbody")) return why;
    std::string have, want;
    for (std::size_t i = 0; i < std::size(kFrozenFlags); ++i) {
        if (hasFlag(b->constraints(), kFrozenFlags[i]))
            have += (have.empty() ? "" : " ") + std::string(kFrozenWords[i]);
        if (std::find(a.axes.begin(), a.axes.end(), kFrozenWords[i]) != a.axes.end())
            want += (want.empty() ? "" : " ") + std::string(kFrozenWords[i]);
    }
    if (have == want) return std::nullopt;
    return "found " + (have.empty() ? std::string("none") : have);
}

constexpr CheckSpec kChecks[] = {
    {.word = "active",
     .usage = "active SEL yes|no",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseFlag,
     .validate = validateObject<ObjectFlagCheck>,
     .evaluate = evaluateActive},
    {.word = "position",
     .usage = "position SEL X Y Z [TOLERANCE]",
     .minArgs = 4,
     .maxArgs = 5,
     .parse = parseXYZ,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluatePosition},
    {.word = "playing",
     .usage = "playing SEL yes|no",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseFlag,
     .validate = validateObject<ObjectFlagCheck>,
     .evaluate = evaluatePlaying},
    {.word = "rotation",
     .usage = "rotation SEL X Y Z [TOLERANCE]",
     .minArgs = 4,
     .maxArgs = 5,
     .parse = parseXYZ,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateRotation<true>},
    {.word = "local-rotation",
     .usage = "local-rotation SEL X Y Z [TOLERANCE]",
     .minArgs = 4,
     .maxArgs = 5,
     .parse = parseXYZ,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateRotation<false>},
    {.word = "scale",
     .usage = "scale SEL X Y Z [TOLERANCE]",
     .minArgs = 4,
     .maxArgs = 5,
     .parse = parseXYZ,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateScale},
    {.word = "light",
     .usage = kLightUsage,
     .minArgs = 2,
     .maxArgs = 6,
     .parse = parseLight,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateLight},
    {.word = "texture-offset",
     .usage = "texture-offset SEL X Y [TOLERANCE]",
     .minArgs = 3,
     .maxArgs = 4,
     .parse = parseTextureOffset,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateTextureOffset},
    {.word = "animator",
     .usage = "animator SEL PARAMETER VALUE",
     .minArgs = 3,
     .maxArgs = 3,
     .parse = parseAnimator,
     .validate = validateObject<AnimatorCheck>,
     .evaluate = evaluateAnimator},
    {.word = "animator-state",
     .usage = "animator-state SEL STATE [LAYER]",
     .minArgs = 2,
     .maxArgs = 3,
     .parse = parseAnimatorState,
     .validate = validateObject<AnimatorStateCheck>,
     .evaluate = evaluateAnimatorState},
    {.word = "particles",
     .usage = "particles SEL yes|no",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseFlag,
     .validate = validateObject<ObjectFlagCheck>,
     .evaluate = evaluateParticles},
    {.word = "trigger",
     .usage = "trigger SEL yes|no",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseFlag,
     .validate = validateObject<ObjectFlagCheck>,
     .evaluate = evaluateTrigger},
    {.word = "center-of-mass",
     .usage = "center-of-mass SEL X Y Z [TOLERANCE]",
     .minArgs = 4,
     .maxArgs = 5,
     .parse = parseXYZ,
     .validate = validateObject<ObjectNumbersCheck>,
     .evaluate = evaluateCenterOfMass},
    {.word = "frozen",
     .usage = "frozen SEL none|AXIS...",
     .minArgs = 2,
     .maxArgs = 7,
     .parse = parseFrozen,
     .validate = validateObject<FrozenCheck>,
     .evaluate = evaluateFrozen},
};

}  // namespace

std::span<const CheckSpec> objectChecks() {
    return kChecks;
}

}  // namespace gw::scenario
