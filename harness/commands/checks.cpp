// The checks of `expect` and `until`: each holds, or says what it found instead.
#include "harness/commands/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/numbers.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/terrain.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace gw::scenario {

std::string messageNumber(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

namespace {

constexpr double kTolerance = 1e-4;
// Cubic metres: a volume is a sum over many cells; ten litres is as close as a script means.
constexpr double kSoilTolerance = 0.01;

bool near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

// Whole words only; a store record's key ends at its `=`, so `store levelno` matches
// `store levelno=4`.
bool startsWithWords(std::string_view details, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (details.substr(0, prefix.size()) != prefix) return false;
    if (details.size() == prefix.size()) return true;
    char next = details[prefix.size()];
    return next == ' ' || (next == '=' && prefix.back() != '=');
}

// A record's details against words written in a script, as the transcript writes them: words
// match when equal, or, unquoted, when both are numbers within the tolerance.
bool sameWords(const std::vector<Word>& want, std::string_view details) {
    std::string error;
    auto have = splitWords(details, error);
    if (!have) return joinWords(want) == details;
    if (have->size() != want.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Word& h = (*have)[i];
        const Word& w = want[i];
        if (h.quoted != w.quoted) return false;
        if (h.text == w.text) continue;
        if (w.quoted) return false;
        auto a = parseNumber(h.text), b = parseNumber(w.text);
        if (!a || !b || !near(*a, *b, kTolerance)) return false;
    }
    return true;
}

const char* toastPositionName(ToastPosition p) {
    switch (p) {
        case ToastPosition::TopLeft:
            return "TopLeft";
        case ToastPosition::TopCenter:
            return "TopCenter";
        case ToastPosition::TopRight:
            return "TopRight";
        case ToastPosition::MiddleLeft:
            return "MiddleLeft";
        case ToastPosition::MiddleCenter:
            return "MiddleCenter";
        case ToastPosition::MiddleRight:
            return "MiddleRight";
        case ToastPosition::BottomLeft:
            return "BottomLeft";
        case ToastPosition::BottomCenter:
            return "BottomCenter";
        case ToastPosition::BottomRight:
            return "BottomRight";
    }
    return "?";
}

std::string showValue(const FieldValue& v) {
    struct V {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return messageNumber(f); }
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(const Vec3& p) const {
            return messageNumber(p.x) + " " + messageNumber(p.y) + " " + messageNumber(p.z);
        }
        std::string operator()(const Ref<GameObject>& r) const { return r ? r->path() : "null"; }
    };
    return std::visit(V{}, v);
}

// --- checks: nullopt when the check holds, else what was found ---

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

std::string vec(Vec3 v) {
    return messageNumber(v.x) + " " + messageNumber(v.y) + " " + messageNumber(v.z);
}

template <class C>
std::optional<std::string> componentOf(GameObject& o, C*& out, const char* name) {
    out = o.getComponent<C>();
    if (!out) return "found " + o.path() + " has no " + name;
    return std::nullopt;
}

// The collider that answers for an object in a trigger check: its own, else a child's.
Collider* anyColliderOf(GameObject& o) {
    if (auto* c = o.getComponent<Collider>()) return c;
    auto children = o.getComponentsInChildren<Collider>(true);
    return children.empty() ? nullptr : children.front();
}

struct Evaluator {
    const RunContext& run;

    std::optional<std::string> objectFor(const Selector& s, GameObject*& o) const {
        RunContext::Resolved found = run.resolve(s);
        o = found.object;
        if (!o) return "found " + found.why;
        return std::nullopt;
    }

    // Records of `kind` since the mark, for "found" messages (the last few).
    std::string recent(std::string_view kind, std::string_view prefix = {}) const {
        std::vector<std::string> seen;
        run.transcript().forEachSinceMark([&](const Record& r) {
            if (r.kind == kind && startsWithWords(r.details, prefix)) seen.push_back(r.details);
        });
        if (seen.empty())
            return "found no " + std::string(kind) + " record" +
                   (prefix.empty() ? "" : " of " + std::string(prefix)) + " since the mark";
        std::string out = "found " + std::to_string(seen.size()) + ": ";
        std::size_t from = seen.size() > 3 ? seen.size() - 3 : 0;
        if (from > 0) out += "..., ";
        for (std::size_t i = from; i < seen.size(); ++i)
            out += (i > from ? "; " : "") + std::string(kind) + " " + seen[i];
        return out;
    }

    bool anySinceMark(std::string_view kind,
                      const std::function<bool(const std::string&)>& match) const {
        bool hit = false;
        run.transcript().forEachSinceMark([&](const Record& r) {
            if (!hit && r.kind == kind && match(r.details)) hit = true;
        });
        return hit;
    }

    std::optional<std::string> evaluate(const Check& k) const {
        Engine& e = run.engine();
        GameObject* o = nullptr;
        switch (k.kind) {
            case CheckKind::Store:
            case CheckKind::StoreAbsent: {
                Store& st = e.store();
                if (!st.hasKey(k.name))
                    return k.kind == CheckKind::StoreAbsent
                               ? std::nullopt
                               : std::optional<std::string>("found no value");
                std::string s = st.getString(k.name);
                std::int32_t i = st.getInt(k.name);
                std::string found = !s.empty() ? quote(s) : std::to_string(i);
                if (k.kind == CheckKind::StoreAbsent) return "found " + found;
                bool match = !s.empty()
                                 ? s == k.text
                                 : (k.text == std::to_string(i) || (i == 0 && k.text.empty()));
                if (match) return std::nullopt;
                return "found " + found;
            }
            case CheckKind::Active: {
                if (auto why = objectFor(k.selector, o)) return why;
                if (o->activeInHierarchy() == k.yes) return std::nullopt;
                return std::string("found ") + o->path() +
                       (o->activeInHierarchy() ? " active" : " inactive") +
                       (o->activeSelf() ? "" : " (itself)");
            }
            case CheckKind::Event:
            case CheckKind::NoEvent: {
                std::vector<Word> want{{k.name, false}};
                want.insert(want.end(), k.words.begin(), k.words.end());
                bool exact = !k.words.empty();
                bool hit = anySinceMark("event", [&](const std::string& d) {
                    return exact ? sameWords(want, d) : startsWithWords(d, k.name);
                });
                if (hit == (k.kind == CheckKind::Event)) return std::nullopt;
                return recent("event", k.name);
            }
            case CheckKind::Log:
                if (anySinceMark("log", [&](const std::string& d) { return d == k.text; }))
                    return std::nullopt;
                return recent("log");
            case CheckKind::Analytics: {
                std::string want = joinWords(k.words);
                if (anySinceMark("analytics", [&](const std::string& d) { return d == want; }))
                    return std::nullopt;
                return recent("analytics");
            }
            case CheckKind::Timescale:
                if (near(e.timeScale(), k.values[0], kTolerance)) return std::nullopt;
                return "found " + messageNumber(e.timeScale());
            case CheckKind::Scene: {
                int want = k.sceneIndex ? *k.sceneIndex : e.scenes().indexOf(k.name).value_or(-1);
                if (e.activeSceneIndex() == want) return std::nullopt;
                return "found scene " + std::to_string(e.activeSceneIndex()) + " " +
                       e.activeSceneName();
            }
            case CheckKind::Text: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* t = o->getComponent<Text>();
                if (!t) return "found " + o->path() + " has no Text";
                if (t->text == k.text) return std::nullopt;
                return "found " + quote(t->text);
            }
            case CheckKind::Fill: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* img = o->getComponent<Image>();
                if (!img) return "found " + o->path() + " has no Image";
                if (near(img->fillAmount(), k.values[0], kTolerance)) return std::nullopt;
                return "found " + messageNumber(img->fillAmount());
            }
            case CheckKind::Slider: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* s = o->getComponent<Slider>();
                if (!s) return "found " + o->path() + " has no Slider";
                if (near(s->maxValue, k.values[0], kTolerance) &&
                    near(s->value(), k.values[1], kTolerance))
                    return std::nullopt;
                return "found " + messageNumber(s->maxValue) + " " + messageNumber(s->value());
            }
            case CheckKind::Position: {
                if (auto why = objectFor(k.selector, o)) return why;
                Vec3 p = o->transform().position();
                double tol = k.tolerance.value_or(static_cast<float>(kTolerance));
                if (near(p.x, k.values[0], tol) && near(p.y, k.values[1], tol) &&
                    near(p.z, k.values[2], tol))
                    return std::nullopt;
                // Every digit the float has: a position found can be pinned exactly.
                return "found " + formatShortest(p.x) + " " + formatShortest(p.y) + " " +
                       formatShortest(p.z);
            }
            case CheckKind::Sound: {
                auto played = [&](const std::string& d) {
                    auto ends = [&](std::string_view action) {
                        std::string tail = " " + std::string(action) + " " + k.name;
                        return d.size() >= tail.size() &&
                               d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
                    };
                    return ends("play") || ends("once");
                };
                if (anySinceMark("sound", played)) return std::nullopt;
                return recent("sound");
            }
            case CheckKind::Playing: {
                if (auto why = objectFor(k.selector, o)) return why;
                auto* src = o->getComponent<AudioSource>();
                if (!src) return "found " + o->path() + " has no AudioSource";
                if (src->isPlaying() == k.yes) return std::nullopt;
                return std::string("found ") + (src->isPlaying() ? "playing" : "not playing");
            }
            case CheckKind::Toast: {
                std::string want = quote(k.text);
                if (anySinceMark("toast", [&](const std::string& d) { return d == want; }))
                    return std::nullopt;
                return recent("toast");
            }
            case CheckKind::Url:
                if (anySinceMark("url", [&](const std::string& d) { return d == k.text; }))
                    return std::nullopt;
                return recent("url");
            case CheckKind::Record:
            case CheckKind::NoRecord: {
                std::string prefix = joinWords(k.words);
                bool hit = anySinceMark(
                    k.name, [&](const std::string& d) { return startsWithWords(d, prefix); });
                if (hit == (k.kind == CheckKind::Record)) return std::nullopt;
                return recent(k.name, prefix);
            }
            case CheckKind::Field: {
                const Field* f = nullptr;
                Component* owner = nullptr;
                std::string why;
                if (!run.fieldOwner(k.name, f, owner, why)) return "found " + why;
                if (!f->get) return "found " + k.name + " cannot be read";
                FieldValue have = f->get(owner);
                auto want = RunContext::fieldValue(f->kind, k.words);
                if (!want) return "found " + k.name + " is not a value field";
                bool match = false;
                if (auto* a = std::get_if<float>(&have))
                    match = near(*a, std::get<float>(*want), kTolerance);
                else if (auto* v = std::get_if<Vec3>(&have)) {
                    Vec3 w = std::get<Vec3>(*want);
                    match = near(v->x, w.x, kTolerance) && near(v->y, w.y, kTolerance) &&
                            near(v->z, w.z, kTolerance);
                } else
                    match = have == *want;
                if (match) return std::nullopt;
                return "found " + showValue(have);
            }
            default:
                return sceneCheck(k);
        }
        return "unknown check";
    }

    std::optional<std::string> eventOrder(const Check& k) const {
        std::size_t next = 0;
        std::vector<std::string> seen;
        run.transcript().forEachSinceMark([&](const Record& r) {
            if (r.kind != "event" || next >= k.words.size()) return;
            if (startsWithWords(r.details, k.words[next].text)) {
                seen.push_back(r.details);
                ++next;
            }
        });
        if (next == k.words.size()) return std::nullopt;
        std::string out = "found ";
        if (seen.empty()) {
            out += "no " + k.words[0].text;
        } else {
            out += "in order: ";
            for (std::size_t i = 0; i < seen.size(); ++i) out += (i ? "; " : "") + seen[i];
            out += "; then no " + k.words[next].text;
        }
        return out + " (" + recent("event").substr(6) + ")";
    }

    // The soil a level moves: the ledger's accounts, and the terrain's volume measured here,
    // from the height map, against what it was when the terrain came into the scene.
    std::optional<std::string> soil(const Check& k) const {
        const double tol = k.tolerance.value_or(kSoilTolerance);
        const double want = k.numbers[0];
        auto compare = [&](double have) -> std::optional<std::string> {
            if (std::fabs(have - want) <= tol) return std::nullopt;
            char buf[64];
            std::snprintf(buf, sizeof buf, "found %.3f", have);
            return std::string(buf);
        };
        const Terrain* t = Terrain::active(run.engine());
        if (k.name == "terrain" || k.name == "terrain-change") {
            if (!t) return std::string("found no active terrain");
            const double v = t->terrainData().volume();
            return compare(k.name == "terrain" ? v : v - run.terrainBaseline());
        }
        auto account = [&](const char* name, double& out, std::string& why) {
            const Field* f = nullptr;
            Component* owner = nullptr;
            if (!run.fieldOwner(std::string("SoilLedger.") + name, f, owner, why)) return false;
            FieldValue v = f->get(owner);
            out = std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0;
            return true;
        };
        std::string why;
        double value = 0;
        if (k.name != "drift") {
            if (!account(k.name.c_str(), value, why)) return "found " + why;
            return compare(value);
        }
        if (!t) return std::string("found no active terrain");
        double sum = t->terrainData().volume() - run.terrainBaseline();
        for (const char* held : {"bucket", "bed", "spill"}) {
            if (!account(held, value, why)) return "found " + why;
            sum += value;
        }
        if (!account("brought", value, why)) return "found " + why;
        return compare(sum - value);
    }

    std::optional<std::string> sceneCheck(const Check& k) const {
        Engine& e = run.engine();
        const double tol = k.tolerance.value_or(static_cast<float>(kTolerance));
        const std::vector<float>& v = k.numbers;
        if (k.kind == CheckKind::TerrainHeight || k.kind == CheckKind::TerrainLayer) {
            Terrain* t = Terrain::active(e);
            if (!t) return std::string("found no active terrain");
            if (k.kind == CheckKind::TerrainHeight) {
                float h = t->sampleHeight({v[0], 0, v[1]});
                if (near(h, v[2], tol)) return std::nullopt;
                return "found " + messageNumber(h);
            }
            const TerrainData& d = t->terrainData();
            if (k.whole >= d.alphamapLayers())
                return "found " + std::to_string(d.alphamapLayers()) + " paint layers";
            Vec3 local = Vec3{v[0], 0, v[1]} - t->position();
            auto cell = [](float at, float size, int cells) {
                if (size <= 0 || cells <= 0) return 0;
                float f = std::clamp(at / size, 0.0f, 1.0f) * static_cast<float>(cells);
                return std::clamp(static_cast<int>(f), 0, cells - 1);
            };
            int col = cell(local.x, d.size().x, d.alphamapWidth());
            int row = cell(local.z, d.size().z, d.alphamapHeight());
            float w = d.getAlphamaps(col, row, 1, 1).at(0, 0, static_cast<int>(k.whole));
            if (near(w, v[2], tol)) return std::nullopt;
            return "found " + messageNumber(w) + " in cell column " + std::to_string(col) +
                   " row " + std::to_string(row);
        }
        if (k.kind == CheckKind::Soil) return soil(k);
        if (k.kind == CheckKind::EventOrder) return eventOrder(k);
        if (k.kind == CheckKind::Count) {
            std::string prefix = joinWords(k.words);
            long long n = 0;
            run.transcript().forEachSinceMark([&](const Record& r) {
                if (r.kind == k.name && startsWithWords(r.details, prefix)) ++n;
            });
            if (n == k.whole) return std::nullopt;
            return "found " + std::to_string(n);
        }
        if (k.kind == CheckKind::Label) {
            std::string found;
            int n = 0;
            for (const GuiLabel& l : e.gui().labels()) {
                bool match = l.text == k.text;
                if (match && v.size() >= 4)
                    match = near(l.rect.x, v[0], kTolerance) && near(l.rect.y, v[1], kTolerance) &&
                            near(l.rect.width, v[2], kTolerance) &&
                            near(l.rect.height, v[3], kTolerance);
                if (match && v.size() == 5) match = near(l.style.fontSize, v[4], kTolerance);
                if (match) return std::nullopt;
                if (n++ < 3)
                    found += (found.empty() ? "" : "; ") + quote(l.text) + " at " +
                             messageNumber(l.rect.x) + " " + messageNumber(l.rect.y) + " " +
                             messageNumber(l.rect.width) + " " + messageNumber(l.rect.height) +
                             " size " + std::to_string(l.style.fontSize);
            }
            if (n == 0) return std::string("found no label drawn in the last frame");
            return "found " + std::to_string(n) + ": " + found + (n > 3 ? "; ..." : "");
        }
        if (k.kind == CheckKind::ToastOnScreen) {
            const ToastMessage* m = run.toasts().current();
            if (!m) return std::string("found no toast on screen");
            std::string where = toastPositionName(m->position);
            bool match = m->text == k.text;
            if (match && !v.empty()) match = near(m->seconds, v[0], kTolerance) && where == k.name;
            if (match) return std::nullopt;
            return "found " + quote(m->text) + " for " + messageNumber(m->seconds) + " s at " +
                   where;
        }
        GameObject* o = nullptr;
        if (auto why = objectFor(k.selector, o)) return why;
        switch (k.kind) {
            case CheckKind::Rect: {
                RectTransform* rt = nullptr;
                if (auto why = componentOf(*o, rt, "RectTransform")) return why;
                Rect r = rt->screenRect();
                if (near(r.x, v[0], tol) && near(r.y, v[1], tol) && near(r.width, v[2], tol) &&
                    near(r.height, v[3], tol))
                    return std::nullopt;
                return "found " + messageNumber(r.x) + " " + messageNumber(r.y) + " " +
                       messageNumber(r.width) + " " + messageNumber(r.height);
            }
            case CheckKind::WidgetRotation: {
                RectTransform* rt = nullptr;
                if (auto why = componentOf(*o, rt, "RectTransform")) return why;
                // Turns compare on the circle: -90 and 270 are the same.
                double d = std::fmod(std::fabs(double(rt->localRotationZ) - v[0]), 360.0);
                if (std::min(d, 360.0 - d) <= tol) return std::nullopt;
                return "found " + messageNumber(rt->localRotationZ + 0.0f);
            }
            case CheckKind::Rotation:
            case CheckKind::LocalRotation: {
                bool world = k.kind == CheckKind::Rotation;
                Quat q = world ? o->transform().rotation() : o->transform().localRotation();
                if (nearAngles(q, {v[0], v[1], v[2]}, tol)) return std::nullopt;
                return "found " + vec(q.toEuler());
            }
            case CheckKind::Scale: {
                Vec3 s = o->transform().localScale();
                if (near(s.x, v[0], tol) && near(s.y, v[1], tol) && near(s.z, v[2], tol))
                    return std::nullopt;
                return "found " + vec(s);
            }
            case CheckKind::Light: {
                Light* l = nullptr;
                if (auto why = componentOf(*o, l, "Light")) return why;
                bool match = near(l->intensity, v[0], kTolerance);
                if (v.size() >= 4)
                    match = match && near(l->color.r, v[1], kTolerance) &&
                            near(l->color.g, v[2], kTolerance) &&
                            near(l->color.b, v[3], kTolerance);
                if (v.size() == 5) match = match && near(l->color.a, v[4], kTolerance);
                if (match) return std::nullopt;
                return "found " + messageNumber(l->intensity) + " " + messageNumber(l->color.r) +
                       " " + messageNumber(l->color.g) + " " + messageNumber(l->color.b) + " " +
                       messageNumber(l->color.a);
            }
            case CheckKind::TextureOffset: {
                MeshRenderer* m = nullptr;
                if (auto why = componentOf(*o, m, "MeshRenderer")) return why;
                if (!m->sharedMaterial) return "found " + o->path() + " has no material";
                Vec2 off = m->sharedMaterial->mainTextureOffset;
                if (near(off.x, v[0], tol) && near(off.y, v[1], tol)) return std::nullopt;
                return "found " + messageNumber(off.x) + " " + messageNumber(off.y);
            }
            case CheckKind::AnimatorParameter: {
                Animator* a = nullptr;
                if (auto why = componentOf(*o, a, "Animator")) return why;
                const std::string& want = k.words.at(0).text;
                if (want == "true" || want == "false") {
                    bool have = a->getBool(k.name);
                    if (have == (want == "true")) return std::nullopt;
                    return std::string("found ") + (have ? "true" : "false");
                }
                float have = a->getFloat(k.name);
                if (near(have, parseFloat(want).value_or(0), kTolerance)) return std::nullopt;
                return "found " + messageNumber(have);
            }
            case CheckKind::AnimatorState: {
                Animator* a = nullptr;
                if (auto why = componentOf(*o, a, "Animator")) return why;
                std::string have = a->currentState(static_cast<int>(k.whole));
                if (have == k.text) return std::nullopt;
                return have.empty() ? std::string("found no state playing") : "found " + have;
            }
            case CheckKind::Particles: {
                ParticleEffect* p = nullptr;
                if (auto why = componentOf(*o, p, "ParticleEffect")) return why;
                if (p->isPlaying() == k.yes) return std::nullopt;
                return std::string("found ") + (p->isPlaying() ? "playing" : "not playing");
            }
            case CheckKind::Trigger: {
                Collider* col = anyColliderOf(*o);
                if (!col) return "found " + o->path() + " has no collider";
                if (col->isTrigger() == k.yes) return std::nullopt;
                return std::string("found ") + (col->isTrigger() ? "a trigger" : "solid");
            }
            case CheckKind::CenterOfMass: {
                Rigidbody* b = nullptr;
                if (auto why = componentOf(*o, b, "Rigidbody")) return why;
                Vec3 c = b->centerOfMass();
                if (near(c.x, v[0], tol) && near(c.y, v[1], tol) && near(c.z, v[2], tol))
                    return std::nullopt;
                return "found " + vec(c);
            }
            case CheckKind::Frozen: {
                Rigidbody* b = nullptr;
                if (auto why = componentOf(*o, b, "Rigidbody")) return why;
                static const RigidbodyConstraints kFlags[] = {
                    RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                    RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
                    RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ};
                static const char* const kNames[] = {"position-x", "position-y", "position-z",
                                                     "rotation-x", "rotation-y", "rotation-z"};
                std::string have, want;
                for (std::size_t i = 0; i < 6; ++i) {
                    if (hasFlag(b->constraints(), kFlags[i]))
                        have += (have.empty() ? "" : " ") + std::string(kNames[i]);
                    bool asked = std::any_of(k.words.begin(), k.words.end(),
                                             [&](const Word& w) { return w.text == kNames[i]; });
                    if (asked) want += (want.empty() ? "" : " ") + std::string(kNames[i]);
                }
                if (have == want) return std::nullopt;
                return "found " + (have.empty() ? std::string("none") : have);
            }
            default:
                return std::string("unknown check");
        }
    }
};

}  // namespace

std::optional<std::string> evaluateCheck(const RunContext& run, const Check& check) {
    return Evaluator{run}.evaluate(check);
}

}  // namespace gw::scenario
