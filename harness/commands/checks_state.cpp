// Checks of the game's state: the store, the time scale, the active scene, a field.
#include <cstdint>

#include "harness/commands/check_table.h"
#include "harness/commands/checks.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/validator.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace gw::scenario {

namespace {

// Compares the state of the running engine with the values a script expects, at the moment the
// check is evaluated. Parse functions store one alternative of CheckArgs, and the evaluate
// function in the same table row takes that alternative out again. The scene and field checks also
// have a validate step, which hands their references to the Validator. Numbers with a fraction are
// compared within kTolerance, the rest exactly. A result of nullopt means that the check holds.
bool parseStore(CheckParser& p, CheckArgs& out) {
    StoreCheck a;
    a.key = p.word(0).text;
    // A quoted "absent" is a value.
    if (p.word(1).text != "absent" || p.word(1).quoted) a.value = p.word(1).text;
    out = std::move(a);
    return true;
}

std::optional<std::string> evaluateStore(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<StoreCheck>(args);
    Store& st = r.engine().store();
    // With no such key the check holds only if absent was asked for, which is an empty a.value.
    if (!st.hasKey(a.key))
        return a.value ? std::optional<std::string>("found no value") : std::nullopt;
    // The value is read both as text and as a number. Text that is not empty wins; otherwise the
    // number is shown and compared.
    std::string s = st.getString(a.key);
    std::int32_t i = st.getInt(a.key);
    std::string found = !s.empty() ? quote(s) : std::to_string(i);
    if (!a.value) return "found " + found;
    const std::string& want = *a.value;
    // The number is compared as written text, so 7 matches "7" but not "07". Zero matches "0" and
    // also an empty text, since the two read alike here.
    bool match = !s.empty() ? s == want : (want == std::to_string(i) || (i == 0 && want.empty()));
    if (match) return std::nullopt;
    return "found " + found;
}

bool parseTimescale(CheckParser& p, CheckArgs& out) {
    TimescaleCheck a;
    if (!p.numberF(0, a.value, "V")) return false;
    out = a;
    return true;
}

std::optional<std::string> evaluateTimescale(const RunContext& r, const CheckArgs& args) {
    const Engine& e = r.engine();
    if (near(e.timeScale(), std::get<TimescaleCheck>(args).value, kTolerance)) return std::nullopt;
    return "found " + messageNumber(e.timeScale());
}

bool parseScene(CheckParser& p, CheckArgs& out) {
    SceneCheck a;
    if (!p.sceneRef(0, a.scene)) return false;
    out = std::move(a);
    return true;
}

// Passes on both the index and the name, as the script may give either one.
void validateScene(Validator& v, const Command& c, const CheckArgs& args) {
    const SceneRef& s = std::get<SceneCheck>(args).scene;
    v.scene(c, s.index, s.name);
}

std::optional<std::string> evaluateScene(const RunContext& r, const CheckArgs& args) {
    const Engine& e = r.engine();
    const SceneRef& s = std::get<SceneCheck>(args).scene;
    // A name is looked up at evaluation. An unknown one becomes -1, which equals no index from 0
    // up.
    int want = s.index ? *s.index : e.scenes().indexOf(s.name).value_or(-1);
    if (e.activeSceneIndex() == want) return std::nullopt;
    return "found scene " + std::to_string(e.activeSceneIndex()) + " " + e.activeSceneName();
}

// The value stays as raw words because the field's kind is not known yet; evaluateField converts
// them once it has found the field.
bool parseField(CheckParser& p, CheckArgs& out) {
    FieldCheck a;
    if (!p.qualified(0, a.field, "Class.field")) return false;
    a.value = p.rest(1);
    out = std::move(a);
    return true;
}

void validateField(Validator& v, const Command& c, const CheckArgs& args) {
    const auto& a = std::get<FieldCheck>(args);
    v.valueField(c, a.field, a.value);
}

// Needs a fitting overload for each type FieldValue can hold; std::visit does not compile without
// one. An empty object reference is shown as null.
std::string showValue(const FieldValue& v) {
    struct V {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return messageNumber(f); }
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(const Vec3& p) const { return messageVector(p); }
        std::string operator()(const Ref<GameObject>& r) const { return r ? r->path() : "null"; }
    };
    return std::visit(V{}, v);
}

std::optional<std::string> evaluateField(const RunContext& r, const CheckArgs& args) {
    const auto& a = std::get<FieldCheck>(args);
    const Field* f = nullptr;
    Component* owner = nullptr;
    std::string why;
    // Fills in both the field and the component that holds it, or gives the reason in why. The
    // lines below use f and owner without another test.
    if (!r.fieldOwner(a.field, f, owner, why)) return "found " + why;
    if (!f->get) return "found " + a.field + " cannot be read";
    FieldValue have = f->get(owner);
    // The words are read by the field's own kind, so that want holds the same alternative as have.
    // The std::get calls below throw if the two differ.
    auto want = RunContext::fieldValue(f->kind, a.value);
    if (!want) return "found " + a.field + " is not a value field";
    // Floats and the three parts of a vector may differ by kTolerance. Other kinds must be equal.
    bool match = false;
    if (auto* x = std::get_if<float>(&have))
        match = near(*x, std::get<float>(*want), kTolerance);
    else if (auto* v = std::get_if<Vec3>(&have)) {
        Vec3 w = std::get<Vec3>(*want);
        match = near(v->x, w.x, kTolerance) && near(v->y, w.y, kTolerance) &&
                near(v->z, w.z, kTolerance);
    } else
        match = have == *want;
    if (match) return std::nullopt;
    return "found " + showValue(have);
}

// The field row allows four words: the name and up to three for a vector. Rows without a reference
// to look up leave validate out.
constexpr CheckSpec kChecks[] = {
    {.word = "store",
     .usage = "store KEY VALUE|absent",
     .minArgs = 2,
     .maxArgs = 2,
     .parse = parseStore,
     .evaluate = evaluateStore},
    {.word = "timescale",
     .usage = "timescale V",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseTimescale,
     .evaluate = evaluateTimescale},
    {.word = "scene",
     .usage = "scene N|NAME",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseScene,
     .validate = validateScene,
     .evaluate = evaluateScene},
    {.word = "field",
     .usage = "field Class.field VALUE",
     .minArgs = 2,
     .maxArgs = 4,
     .parse = parseField,
     .validate = validateField,
     .evaluate = evaluateField},
};

}  // namespace

std::span<const CheckSpec> stateChecks() {
    return kChecks;
}

}  // namespace gw::scenario
