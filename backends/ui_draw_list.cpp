// Walks the widget tree and the overlays into quads, and paints quads in software.
#include "backends/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "backends/ad_card.h"
#include "backends/font.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/toast.h"
#include "platform/virtual_joystick.h"

namespace gw::ui2d {

namespace {

// Turns the widget tree, button glyphs, immediate-mode labels, the toast and the ads into one
// ordered list of textured quads, and can paint such a list into a picture on the CPU.
// buildDrawList runs a Builder, whose helpers all end in quad(), where a Placement turns and
// scales the rectangle. The order of the list is the order of painting, so later quads cover
// earlier ones. Screen coordinates have y pointing up while textures and finished pictures run
// from the top, so the flip is made in quad() and again in rasterize. buttonAt walks the tree in
// the drawing order to find the topmost button under a point.
Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Maps a point of a widget's unrotated screen rectangle to where it is drawn: turned about the
// widget's pivot, then scaled about the pivot of the widget and of every scaled parent.
struct Placement {
    Vec2 pivot;
    float cosA = 1, sinA = 0;
    struct Scale {
        Vec2 pivot;
        Vec2 factor;
    };
    std::vector<Scale> scales;  // innermost first
    // The turn comes first, then each scale in list order. With pivot (100, 100) and a quarter
    // turn, (110, 100) goes to (100, 110), and a scale of 2 about the same pivot then moves it to
    // (100, 120).
    Vec2 map(Vec2 p) const {
        Vec2 d = p - pivot;
        Vec2 q{pivot.x + d.x * cosA - d.y * sinA, pivot.y + d.x * sinA + d.y * cosA};
        for (const Scale& s : scales)
            q = {s.pivot.x + (q.x - s.pivot.x) * s.factor.x,
                 s.pivot.y + (q.y - s.pivot.y) * s.factor.y};
        return q;
    }
    // One factor for sizes that can't stretch unevenly, such as a font size: the smaller axis of
    // each scale, signs ignored. A scale of (2, -0.5) counts as 0.5.
    float scale() const {
        float f = 1;
        for (const Scale& s : scales) f *= std::min(std::fabs(s.factor.x), std::fabs(s.factor.y));
        return f;
    }
};

// `focused` (the focused control) grows about its middle, with everything on it.
Placement placementOf(const RectTransform& rt, const GameObject* focused) {
    Placement p;
    p.pivot = rt.pivotPosition();
    const float a = rt.localRotationZ * kDeg2Rad;
    p.cosA = std::cos(a);
    p.sinA = std::sin(a);
    // Climbs from the widget to the root, which gives the innermost-first order that map() needs.
    // An object without a RectTransform adds no scale, but the climb goes on past it.
    for (const GameObject* o = &rt.gameObject(); o; o = o->parent()) {
        const auto* ort = o->getComponent<RectTransform>();
        if (!ort) continue;
        const Vec3 s = o->transform().localScale();
        if (s.x != 1 || s.y != 1) p.scales.push_back({ort->pivotPosition(), {s.x, s.y}});
        // Tested at every ancestor too, so the children of the focused control grow about its
        // middle and not about their own.
        if (o == focused)
            p.scales.push_back({ort->screenRect().center(), {kFocusGrowth, kFocusGrowth}});
    }
    return p;
}

// Good for one build() only, since that moves the finished list out. The engine is held by
// reference and must outlive the builder.
class Builder {
public:
    Builder(Engine& e, const DrawOptions& o) : e_(e), options_(o) {
        list_.width = e.device().screenWidth();
        list_.height = e.device().screenHeight();
        screen_ = {0, 0, static_cast<float>(list_.width), static_cast<float>(list_.height)};
        scale_ = canvasScale(e);
    }

    DrawList build() {
        // The order of these calls decides what covers what: glyph badges lie over the widgets,
        // and a fullscreen ad, added last, lies over everything.
        for (GameObject* root : e_.roots()) widget(*root);
        glyphs();
        labels();
        toast();
        ads();
        return std::move(list_);
    }

private:
    // A rectangle (screen px, unrotated) drawn through a placement, with texture coordinates.
    void quad(const Placement& pl, Rect r, Rect uv, TextureRef tex, Color c,
              const GameObject* src) {
        // Callers rely on this to drop empty pieces, such as the middle strips of a panel squeezed
        // down to its corners, and quads that are fully transparent.
        if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
        Quad q;
        // Bottom left, top left, top right, bottom right. rasterize splits the quad along corners
        // 0 and 2, so this order and that of the texture coordinates must stay in step.
        q.corners = {pl.map({r.x, r.y}), pl.map({r.x, r.y + r.height}),
                     pl.map({r.x + r.width, r.y + r.height}), pl.map({r.x + r.width, r.y})};
        q.uv = {Vec2{uv.x, uv.y + uv.height}, Vec2{uv.x, uv.y}, Vec2{uv.x + uv.width, uv.y},
                Vec2{uv.x + uv.width, uv.y + uv.height}};
        q.texture = std::move(tex);
        q.color = c;
        q.clip = screen_;
        // Links the quad to its widget for DrawList::of. It is null for toasts, ads and labels,
        // which belong to no widget.
        q.source = src;
        list_.quads.push_back(std::move(q));
    }

    void flat(const Placement& pl, Rect r, Color c, const GameObject* src) {
        quad(pl, r, {0, 0, 1, 1}, {}, c, src);
    }

    // A picture by name: a panel stretches by its borders, a symbol keeps its proportions.
    void picture(const Placement& pl, Rect r, const std::string& name, Color c,
                 const GameObject* src) {
        if (name.empty()) return flat(pl, r, c, src);
        const art::Sprite& s = art::sprite(name);
        TextureRef tex{TextureRef::Sprite, name, 0};
        const float pw = static_cast<float>(s.pixels.width),
                    ph = static_cast<float>(s.pixels.height);
        if (s.kind == art::SpriteKind::Symbol) {
            // The largest scale at which the whole symbol fits. A 64 by 32 picture in a 100 by 100
            // rectangle gets 1.5625, so it is drawn 100 by 50 with 25 left free above and below.
            const float side = std::min(r.width / pw, r.height / ph);
            const float w = pw * side, h = ph * side;
            return quad(pl, {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h}, {0, 0, 1, 1},
                        tex, c, src);
        }
        // Nine pieces; the corners keep their size on screen (shrunk when the rectangle is small).
        float b = s.borderUnits * scale_;
        // Opposite corners may meet but never overlap. In a rectangle 40 wide and 20 high, a
        // border of 16 is cut to 10, and the middle row then has no height and is dropped by
        // quad().
        b = std::min({b, r.width / 2, r.height / 2});
        const float u = static_cast<float>(s.border) / pw, v = static_cast<float>(s.border) / ph;
        // Four cut lines each way make the nine pieces. ys runs downwards to keep pace with vs,
        // which counts from the top of the picture.
        const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
        const float ys[4] = {r.y + r.height, r.y + r.height - b, r.y + b, r.y};  // top down
        const float us[4] = {0, u, 1 - u, 1}, vs[4] = {0, v, 1 - v, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                quad(pl, {xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]},
                     {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tex, c, src);
    }

    void image(const GameObject& o, const Image& img, const Placement& pl, Rect r) {
        Color tint = img.color;
        // Only the first matching state tints: a disabled button ignores pointer states, and
        // pressed wins over hovered.
        if (const auto* b = o.getComponent<Button>(); b && b->isActiveAndEnabled()) {
            if (!b->interactable)
                tint = tint * kDisabledTint;
            else if (options_.pressed == &o)
                tint = tint * kPressedTint;
            else if (options_.hovered == &o)
                tint = tint * kHoverTint;
        }
        // A dialog holds the player's attention: the screen behind it dims.
        if (img.sprite == "dialog") flat({}, screen_, {0, 0, 0, 0.45f}, &o);
        // The minimap shows its camera's picture inside the map's frame.
        if (img.sprite == "minimap") {
            // The camera's picture has to go in first, so that the frame drawn next covers its
            // edges.
            quad(pl, r, {0, 0, 1, 1}, {TextureRef::Camera, "minimap", 0}, tint, &o);
            return picture(pl, r, "minimap_frame", tint, &o);
        }
        // A full bar skips the trough, which it would hide anyway, so an ordinary image costs no
        // extra quads.
        const float fill = img.fillAmount();
        if (fill >= 1) return picture(pl, r, img.sprite, tint, &o);
        // A bar fills from the left over its dark trough.
        picture(pl, r, "trough", {1, 1, 1, tint.a}, &o);
        // The picture is fitted into the shortened rectangle, not cut off, so a panel sprite keeps
        // both its end borders. At fill 0.25 a bar 200 wide is drawn 50 wide.
        if (fill > 0) picture(pl, {r.x, r.y, r.width * fill, r.height}, img.sprite, tint, &o);
    }

    void slider(const GameObject& o, const Slider& s, const Placement& pl, Rect r) {
        const float span = s.maxValue - s.minValue;
        // An empty or reversed range shows as zero, which avoids a division by zero. A value of 15
        // between 10 and 20 gives 0.5.
        const float f = span > 0 ? std::clamp((s.value() - s.minValue) / span, 0.f, 1.f) : 0.f;
        picture(pl, r, "trough", {1, 1, 1, 1}, &o);
        if (f > 0) picture(pl, {r.x, r.y, r.width * f, r.height}, "bar", {1, 1, 1, 1}, &o);
        const float knob = r.height * 1.3f;
        // The knob is centred on the end of the filled part, so at either extreme half of it hangs
        // outside the trough.
        picture(pl, {r.x + r.width * f - knob / 2, r.y + (r.height - knob) / 2, knob, knob},
                "joystick_knob", {1, 1, 1, 1}, &o);
    }

    void text(const GameObject* o, const std::string& content, float px, Color color,
              TextAnchor align, const Placement& pl, Rect r, bool wrap) {
        // Without a font, and below one pixel in height, nothing is drawn.
        const text::Font* font = text::Font::shared();
        if (!font || content.empty() || px < 1) return;
        text::Box box = text::textBox({r.x, r.y, r.width, r.height}, px);
        if (!wrap) box = {r.x, r.y, r.width, r.height};
        // Unwrapped text is given a width no real line reaches, so it breaks only where the layout
        // itself starts a line.
        const text::TextLayout lay = font->layout(content, px, wrap ? box.width : 1e9f);
        // Atlases are made at whole pixel sizes from 4 to 512, and k makes up the difference. Size
        // 20.4 uses atlas 20 with k = 1.02, and size 600 stretches atlas 512 by about 1.17.
        const int atlasSize = std::clamp(static_cast<int>(std::lround(px)), 4, 512);
        const text::GlyphAtlas& atlas = font->atlas(atlasSize);
        const float k = px / static_cast<float>(atlasSize);
        // The anchors count row by row in threes from the top left, so 5 means row 1, column 2:
        // middle height, right aligned.
        const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
        // The upper edge of the block of lines, with y pointing up. Text 40 high, centred in a box
        // 100 high, starts 70 above the bottom of the box and ends 30 above it.
        const float top = row == 0   ? box.y + box.height
                          : row == 1 ? box.y + (box.height + lay.height()) / 2
                                     : box.y + lay.height();
        TextureRef tex{TextureRef::Glyphs, {}, atlasSize};
        for (std::size_t li = 0; li < lay.lines.size(); ++li) {
            const text::TextLine& line = lay.lines[li];
            float pen = col == 0   ? box.x
                        : col == 1 ? box.x + (box.width - line.width) / 2
                                   : box.x + box.width - line.width;
            // Whole pixels keep the letters crisp.
            pen = std::round(pen);
            // The first baseline lies one ascent below the top, and each further line one line
            // height lower.
            const float baseline =
                std::round(top - lay.lineHeight * static_cast<float>(li) - lay.ascent);
            for (std::size_t i = 0; i < line.text.size(); ++i) {
                const char32_t c = line.text[i];
                // A character with no area in the atlas, or missing from it, makes no quad, but
                // the pen still moves on below.
                if (const text::Glyph* g = atlas.find(c); g && g->atlasX1 > g->atlasX0) {
                    // Glyph offsets count downwards from the baseline in atlas pixels, so
                    // offsetY1, the lower edge, is subtracted to get the bottom of the rectangle.
                    const Rect gr{pen + g->offsetX0 * k, baseline - g->offsetY1 * k,
                                  (g->offsetX1 - g->offsetX0) * k, (g->offsetY1 - g->offsetY0) * k};
                    const float aw = static_cast<float>(atlas.width),
                                ah = static_cast<float>(atlas.height);
                    quad(pl, gr,
                         {g->atlasX0 / aw, g->atlasY0 / ah, (g->atlasX1 - g->atlasX0) / aw,
                          (g->atlasY1 - g->atlasY0) / ah},
                         tex, color, o);
                }
                // The next character is passed so that spacing can depend on the pair, with 0 at
                // the end of a line. The advance is asked for at px, so it needs no k.
                pen += font->advance(c, i + 1 < line.text.size() ? line.text[i + 1] : 0, px);
            }
        }
    }

    Vec2 knobOffset(const VirtualJoystick& j) const {
        const Input& in = e_.input();
        Vec2 v{in.axis(j.horizontalAxis), in.axis(j.verticalAxis)};
        const float len = std::sqrt(v.x * v.x + v.y * v.y);
        // Keeps the knob within a circle: axes (1, 1) become about (0.71, 0.71). Shorter vectors
        // stay as they are, so a stick at rest never divides by zero.
        return len > 1 ? v * (1 / len) : v;
    }

    // Draws an object before its children, so children lie on top of it. An inactive object hides
    // its whole subtree, while one without a RectTransform draws nothing itself but still has its
    // children visited.
    void widget(GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* rt = o.getComponent<RectTransform>();
        if (rt) {
            const Placement pl = placementOf(*rt, options_.focused);
            const Rect r = rt->screenRect();
            if (const auto* img = o.getComponent<Image>(); img && img->isActiveAndEnabled())
                image(o, *img, pl, r);
            if (const auto* s = o.getComponent<Slider>(); s && s->isActiveAndEnabled())
                slider(o, *s, pl, r);
            if (const auto* j = o.getComponent<VirtualJoystick>(); j && j->isActiveAndEnabled()) {
                // The knob shows where the stick's named axes stand: dragged by a finger, or
                // held by whatever else feeds them (the attract mode's operator, a script).
                const float knob = std::min(r.width, r.height) * 0.42f;
                const Vec2 c = r.center(), v = knobOffset(*j);
                // The radius is in canvas units and scale_ turns it into pixels. At full
                // deflection the knob's middle moves 0.6 of the radius.
                const float reach = j->radius * scale_ * 0.6f;
                picture(pl,
                        {c.x + v.x * reach - knob / 2, c.y + v.y * reach - knob / 2, knob, knob},
                        "joystick_knob", {1, 1, 1, 1}, &o);
            }
            if (const auto* t = o.getComponent<Text>(); t && t->isActiveAndEnabled()) {
                Color c = t->color;
                // The caption of a disabled button dims along with its image when both sit on the
                // same object.
                if (const auto* b = o.getComponent<Button>(); b && !b->interactable)
                    c = c * kDisabledTint;
                text(&o, t->text, static_cast<float>(t->fontSize) * scale_ * pl.scale(), c,
                     t->alignment, pl, r, true);
            }
        }
        for (GameObject* child : o.children()) widget(*child);
        // Must follow the children, or they would cover the ring.
        if (rt && &o == options_.focused) focusRing(o, *rt);
    }

    // Around the focused control and over everything on it: a white band between two dark
    // ones, which reads on the amber buttons, the dark dialogs and the light sky alike.
    void focusRing(const GameObject& o, const RectTransform& rt) {
        // Uses the same focus growth as the control, so the ring keeps its margin around the
        // enlarged picture.
        const Placement pl = placementOf(rt, options_.focused);
        const Rect r = rt.screenRect();
        const float m = 14 * scale_;
        picture(pl, {r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m}, "focus_ring",
                {1, 1, 1, 1}, &o);
    }

    // The glyphs at the top right corner of their controls, above every widget.
    void glyphs() {
        const text::Font* font = text::Font::shared();
        for (const Glyph& g : options_.glyphs) {
            const auto* rt = g.widget ? g.widget->getComponent<RectTransform>() : nullptr;
            // A glyph whose control is missing, hidden or without a rectangle is left out.
            if (!rt || !g.widget->activeInHierarchy()) continue;
            const Placement pl = placementOf(*rt, options_.focused);
            const Rect r = rt->screenRect();
            const float h = 52 * scale_, px = 30 * scale_;
            const float textWidth = font ? font->width(text::decodeUtf8(g.label), px) : px;
            // Never narrower than it is high, so a single letter gets a square badge. At scale 1 a
            // label 20 wide gives 52, and one 60 wide gives 88.
            const float w = std::max(h, textWidth + 28 * scale_);
            // Turned with the control, but upright glyphs read best: only its corner is mapped.
            const Vec2 corner = pl.map({r.x + r.width, r.y + r.height});
            // Kept on the screen for a control in its corner.
            const Rect badge{std::clamp(corner.x - w * 0.7f, 0.0f, screen_.width - w),
                             std::clamp(corner.y - h * 0.65f, 0.0f, screen_.height - h), w, h};
            // A default placement moves nothing: with no turn and no scales, map() returns the
            // point it was given.
            const Placement none;
            // A dark plate 3 units larger on every side goes under the badge and shows as its
            // outline.
            picture(none,
                    {badge.x - 3 * scale_, badge.y - 3 * scale_, badge.width + 6 * scale_,
                     badge.height + 6 * scale_},
                    "toast", {0.05f, 0.06f, 0.09f, 0.9f}, g.widget);
            picture(none, badge, "toast", g.back, g.widget);
            text(g.widget, g.label, px, g.ink, TextAnchor::MiddleCenter, none, badge, false);
        }
    }

    // The immediate-mode labels: rectangles from the top left, text unwrapped as the readouts are.
    void labels() {
        const Placement none;
        for (const GuiLabel& l : e_.gui().labels()) {
            // Labels measure y down from the top. On a screen 1080 high, a rectangle at y = 10
            // with height 30 has its lower edge at 1040.
            Rect r{l.rect.x, screen_.height - l.rect.y - l.rect.height, l.rect.width,
                   l.rect.height};
            text::Box grow{r.x, r.y, r.width, r.height};
            // A readout taller than its rectangle grows downwards from the rectangle's top.
            const float lh = static_cast<float>(l.style.fontSize) * 1.2f;
            if (grow.height < lh) {
                // Moves the lower edge down while the top stays put. Font size 40 needs 48, so a
                // rectangle from 1040 to 1070 becomes 1022 to 1070.
                r.y = r.y + r.height - lh;
                r.height = lh;
            }
            text(nullptr, l.text, static_cast<float>(l.style.fontSize), l.style.textColor,
                 l.style.alignment, none, r, false);
        }
    }

    void toast() {
        const ToastMessage* m = Toast::current(e_);
        if (!m || m->text.empty()) return;
        const Placement none;
        const text::Font* font = text::Font::shared();
        const float px = 40 * scale_;
        // The width follows the text plus 40 units of padding on each side. Without a font, 400
        // pixels stand in for the text's width.
        const float w = (font ? font->width(text::decodeUtf8(m->text), px) : 400) + 80 * scale_;
        const float h = 90 * scale_;
        // Split into column and row as text() does with its anchors. The side columns keep a
        // margin of 5 percent of the screen's width.
        const int col = static_cast<int>(m->position) % 3, row = static_cast<int>(m->position) / 3;
        const float x = col == 0   ? 0.05f * screen_.width
                        : col == 1 ? (screen_.width - w) / 2
                                   : 0.95f * screen_.width - w;
        // Above the banner's place at the bottom.
        const float y = row == 0   ? 0.85f * screen_.height - h
                        : row == 1 ? (screen_.height - h) / 2
                                   : 0.2f * screen_.height;
        Color back = m->color;
        // Even an opaque colour lets a little of the game show through, while a fainter one is
        // left as it is.
        back.a = std::min(back.a, 0.85f);
        flatRounded(none, {x, y, w, h}, back);
        // A rough brightness, weighted towards green, picks black or white ink. Yellow (1, 1, 0)
        // gives 0.9 and so gets black.
        const float lum = 0.3f * back.r + 0.6f * back.g + 0.1f * back.b;
        const Color ink = lum > 0.5f ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
        text(nullptr, m->text, px, ink, TextAnchor::MiddleCenter, none, {x, y, w, h}, false);
    }

    // A rounded patch of one colour: the panel's shape tinted flat.
    void flatRounded(const Placement& pl, Rect r, Color c) { picture(pl, r, "toast", c, nullptr); }

    void adLabel(Rect r, const std::string& line, float px, Color c) {
        const Placement none;
        text(nullptr, line, px, c, TextAnchor::MiddleCenter, none, r, false);
    }

    // A yellow "AD" badge, the mark every test ad carries.
    void badge(float x, float y, float h) {
        const Placement none;
        picture(none, {x, y, h * 1.6f, h}, "ad_badge", {1, 1, 1, 1}, nullptr);
        adLabel({x, y, h * 1.6f, h}, "AD", h * 0.62f, {0.1f, 0.1f, 0.1f, 1});
    }

    void ads() {
        const AdScreen* sdk = options_.ads;
        if (!sdk) return;
        const Placement none;
        for (const AdViewState& v : sdk->views()) {
            if (!v.visible()) continue;
            const Rect r = adViewRect(v.format, v.position, list_.width, list_.height);
            const bool banner = v.format == AdFormat::Banner;
            // A banner takes its own background colour with alpha forced to 1, so the game never
            // shows through. Other formats get a fixed pale one.
            Color back{v.background.r, v.background.g, v.background.b, 1};
            if (!banner) back = {0.93f, 0.95f, 0.98f, 1};
            flat(none, r, back, nullptr);
            const float lum = 0.3f * back.r + 0.6f * back.g + 0.1f * back.b;
            const Color ink = lum > 0.5f ? Color{0.1f, 0.1f, 0.12f, 1} : Color{1, 1, 1, 1};
            picture(none, r, "ad_frame", {1, 1, 1, 1}, nullptr);
            const float s = scale_;
            badge(r.x + 12 * s, r.y + r.height - 46 * s, 34 * s);
            if (banner) {
                // The text starts at 80 units to clear the badge, which begins at 12 and is 34 *
                // 1.6 = 54.4 wide, ending at 66.4.
                adLabel({r.x + 80 * s, r.y, r.width - 90 * s, r.height}, "Test Ad · Banner", 36 * s,
                        ink);
            } else {
                adLabel({r.x, r.y + r.height * 0.45f, r.width, r.height * 0.3f}, "Test Ad", 64 * s,
                        ink);
                adLabel({r.x, r.y + r.height * 0.2f, r.width, r.height * 0.2f}, "Medium rectangle",
                        36 * s, ink);
            }
        }
        // Comes after the loop so that a fullscreen ad covers the banners and rectangles too.
        if (auto format = sdk->adOnScreen()) fullscreen(*format, sdk->secondsLeftOnScreen());
    }

    void fullscreen(AdFormat format, double secondsLeft) {
        const Placement none;
        const float s = scale_, W = screen_.width, H = screen_.height;
        // An opaque backdrop over the whole screen hides everything added to the list so far.
        flat(none, screen_, {0.06f, 0.08f, 0.14f, 1}, nullptr);
        picture(none, {0.1f * W, 0.18f * H, 0.8f * W, 0.64f * H}, "ad_frame", {1, 1, 1, 1},
                nullptr);
        badge(0.03f * W, H - 0.03f * H - 60 * s, 60 * s);
        const char* kind = format == AdFormat::Rewarded  ? "Rewarded video"
                           : format == AdFormat::AppOpen ? "App open ad"
                                                         : "Interstitial";
        adLabel({0, 0.52f * H, W, 0.2f * H}, "TEST AD", 140 * s, {1, 0.8f, 0.15f, 1});
        adLabel({0, 0.38f * H, W, 0.12f * H}, kind, 64 * s, {1, 1, 1, 1});
        adLabel({0, 0.26f * H, W, 0.1f * H}, "This is a stand-in advertisement", 40 * s,
                {0.8f, 0.84f, 0.9f, 1});
        char line[64];
        // Rounded up, so 4.2 seconds reads as 5 and 0 appears only when the time is up. Negative
        // values count as 0.
        const int left = static_cast<int>(std::ceil(std::max(0.0, secondsLeft)));
        std::snprintf(line, sizeof line, "Closes in %d s", left);
        adLabel({0, 0.05f * H, W, 0.1f * H}, line, 44 * s, {1, 1, 1, 1});
        // Drawn from the shared function, not from numbers of its own, so that code testing for a
        // tap on the cross can use the very same rectangle.
        const Rect close = fullscreenAdCloseRect(list_.width, list_.height);
        picture(none, close, "ad_close", {1, 1, 1, 1}, nullptr);
    }

    Engine& e_;
    DrawOptions options_;
    DrawList list_;
    Rect screen_;
    float scale_ = 1;
};

}  // namespace

// The pointers lead into this list's own quads, so they hold only while the list lives and its
// quads are not added to or removed.
std::vector<const Quad*> DrawList::of(const GameObject& widget) const {
    std::vector<const Quad*> out;
    for (const Quad& q : quads)
        if (q.source == &widget) out.push_back(&q);
    return out;
}

DrawList buildDrawList(Engine& engine, const DrawOptions& options) {
    return Builder(engine, options).build();
}

Rect fullscreenAdCloseRect(int w, int h) {
    // The margins follow the screen and the side follows the canvas scale. At 1920 by 1080 with
    // scale 1, the square of 120 starts at (1742.4, 916.8).
    const float s = canvasScale(w, h);
    const float side = 120 * s;
    return {static_cast<float>(w) * 0.97f - side, static_cast<float>(h) * 0.96f - side, side, side};
}

// Each later match replaces the earlier one, so the button drawn last wins. A disabled button is
// passed over and doesn't block an enabled one beneath it. Returns null when no button is hit.
GameObject* buttonAt(Engine& engine, Vec2 p) {
    GameObject* hit = nullptr;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* b = o.getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
            if (auto* rt = o.getComponent<RectTransform>(); rt && rt->screenRect().contains(p))
                hit = &o;  // later in the walk is drawn on top
        for (GameObject* c : o.children()) visit(*c);
    };
    for (GameObject* root : engine.roots()) visit(*root);
    return hit;
}

// ------------------------------------------------------------------------- software painter

namespace {

// A view of pixels owned by a sprite or a glyph atlas; it frees nothing and must not outlive them.
struct Texture {
    int w = 0, h = 0;
    const std::uint8_t* px = nullptr;
    int channels = 4;
    art::Rgba sample(float u, float v) const {
        // With no pixels, white leaves the quad's own colour unchanged, which is how flat patches
        // get painted.
        if (!px || w <= 0 || h <= 0) return {1, 1, 1, 1};
        // Texel centres lie at halves, hence the shift. With w = 4 and u = 0.5, x is 1.5, an even
        // mix of texels 1 and 2. The clamp repeats the border texels instead of wrapping round.
        const float x = std::clamp(u * w - 0.5f, 0.f, static_cast<float>(w - 1));
        const float y = std::clamp(v * h - 0.5f, 0.f, static_cast<float>(h - 1));
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
        const float fx = x - x0, fy = y - y0;
        auto at = [&](int xx, int yy) {
            const std::uint8_t* p =
                px + (static_cast<std::size_t>(yy) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(xx)) *
                         static_cast<std::size_t>(channels);
            // A one-channel atlas holds coverage only, so it becomes the alpha of white and the
            // text colour does the rest.
            if (channels == 1) return art::Rgba{1, 1, 1, p[0] / 255.f};
            return art::Rgba{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
        };
        const art::Rgba a = at(x0, y0), b = at(x1, y0), c = at(x0, y1), d = at(x1, y1);
        auto mix = [&](float pa, float pb, float pc, float pd) {
            return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
        };
        // Colours weighted by coverage, so transparent texels do not darken the edges.
        const float alpha = mix(a.a, b.a, c.a, d.a);
        // Also guards the divisions below. Halfway between opaque red and a clear texel, alpha is
        // 0.5 and red is 0.5 / 0.5 = 1, so the edge stays pure red.
        if (alpha <= 0) return {0, 0, 0, 0};
        return {mix(a.r * a.a, b.r * b.a, c.r * c.a, d.r * d.a) / alpha,
                mix(a.g * a.a, b.g * b.a, c.g * c.a, d.g * d.a) / alpha,
                mix(a.b * a.a, b.b * b.a, c.b * c.a, d.b * d.a) / alpha, alpha};
    }
};

Texture textureOf(const TextureRef& t) {
    if (t.kind == TextureRef::Sprite || t.kind == TextureRef::Camera) {
        // Without a camera's picture, the drawn map stands in for it.
        const art::Sprite& s = art::sprite(t.kind == TextureRef::Camera ? "minimap" : t.sprite);
        return {s.pixels.width, s.pixels.height, s.pixels.rgba.data(), 4};
    }
    if (t.kind == TextureRef::Glyphs) {
        if (const text::Font* f = text::Font::shared()) {
            const text::GlyphAtlas& a = f->atlas(t.glyphSize);
            return {a.width, a.height, a.coverage.data(), 1};
        }
    }
    return {};
}

}  // namespace

art::Pixmap rasterize(const DrawList& list, art::Rgba background) {
    art::Pixmap out;
    out.width = list.width;
    out.height = list.height;
    const std::size_t n = static_cast<std::size_t>(std::max(0, list.width)) *
                          static_cast<std::size_t>(std::max(0, list.height));
    // Blending stays in floats until the end, so many translucent layers don't pile up rounding
    // errors.
    std::vector<float> rgb(n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        rgb[i * 3] = background.r;
        rgb[i * 3 + 1] = background.g;
        rgb[i * 3 + 2] = background.b;
    }
    for (const Quad& q : list.quads) {
        const Texture tex = textureOf(q.texture);
        // Two triangles: (0,1,2) and (0,2,3); each pixel centre is mapped back by barycentrics.
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tris) {
            const Vec2 a = q.corners[t[0]], b = q.corners[t[1]], c = q.corners[t[2]];
            // Twice the signed area. The weights below are divided by it, so the sign cancels and
            // a quad mirrored by a negative scale still fills. A triangle squashed to a line is
            // skipped.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::fabs(area) < 1e-6f) continue;
            // The loop covers only the overlap of the triangle's bounds, the clip and the picture,
            // which keeps every write to rgb within range.
            const float minX = std::max({std::min({a.x, b.x, c.x}), q.clip.x, 0.f});
            const float maxX = std::min({std::max({a.x, b.x, c.x}), q.clip.x + q.clip.width,
                                         static_cast<float>(list.width)});
            const float minY = std::max({std::min({a.y, b.y, c.y}), q.clip.y, 0.f});
            const float maxY = std::min({std::max({a.y, b.y, c.y}), q.clip.y + q.clip.height,
                                         static_cast<float>(list.height)});
            for (int y = static_cast<int>(std::floor(minY)); y < static_cast<int>(std::ceil(maxY));
                 ++y)
                for (int x = static_cast<int>(std::floor(minX));
                     x < static_cast<int>(std::ceil(maxX)); ++x) {
                    const float px = static_cast<float>(x) + 0.5f,
                                py = static_cast<float>(y) + 0.5f;
                    // Weights of corners b and c, with a taking the rest. For a (0, 0), b (0, 10)
                    // and c (10, 10), the point (2.5, 7.5) gives w1 = 0.5, w2 = 0.25 and w0 =
                    // 0.25.
                    const float w1 = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / area;
                    const float w2 = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
                    const float w0 = 1 - w1 - w2;
                    // Half-open edges so the two triangles never paint a pixel twice.
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // In the second triangle w2 is zero along the diagonal shared with the first.
                    // Pixels there are left to the first one, or a translucent quad would show a
                    // darker or brighter seam.
                    if (&t == &tris[1] && w2 <= 1e-7f) continue;
                    const Vec2 ua = q.uv[t[0]], ub = q.uv[t[1]], uc = q.uv[t[2]];
                    const float u = ua.x * w0 + ub.x * w1 + uc.x * w2;
                    const float v = ua.y * w0 + ub.y * w1 + uc.y * w2;
                    art::Rgba s = tex.sample(u, v);
                    const float alpha = s.a * q.color.a;
                    if (alpha <= 0) continue;
                    // Row 0 of the picture is its top, while y counts from the bottom of the
                    // screen.
                    const std::size_t row = static_cast<std::size_t>(list.height - 1 - y);
                    float* d = &rgb[(row * static_cast<std::size_t>(list.width) +
                                     static_cast<std::size_t>(x)) *
                                    3];
                    // Each quad is laid over what is already there in proportion to its alpha, so
                    // the result depends on the order of the list.
                    d[0] = d[0] * (1 - alpha) + s.r * q.color.r * alpha;
                    d[1] = d[1] * (1 - alpha) + s.g * q.color.g * alpha;
                    d[2] = d[2] * (1 - alpha) + s.b * q.color.b * alpha;
                }
        }
    }
    out.rgba.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            out.rgba[i * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(
                std::lround(std::clamp(rgb[i * 3 + static_cast<std::size_t>(k)], 0.f, 1.f) * 255));
        // The background was taken as solid, so the finished picture is opaque everywhere.
        out.rgba[i * 4 + 3] = 255;
    }
    return out;
}

}  // namespace gw::ui2d
