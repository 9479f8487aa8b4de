// The widget pass.
#include "backends/passes/widget_pass.h"

#include <algorithm>
#include <array>

#include "backends/shaders.h"

namespace gw {

namespace {

// Also the base of a vertex's kind and the length of the sampler name list below, so these must
// change together.
constexpr int kUiTextureSlots = 8;

// The renderer's canvas for the widget pass: quads gathered, then drawn in one go per texture.
class SpriteCanvas : public UiCanvas {
public:
    SpriteCanvas(int w, int h, WidgetBatch& batch,
                 const std::map<std::string, std::unique_ptr<gl::RenderTarget>>& textures,
                 WidgetAtlas& atlas, std::map<std::string, std::unique_ptr<gl::Texture>>& pictures)
        : w_(w), h_(h), batch_(batch), textures_(textures), atlas_(atlas), pictures_(pictures) {
        // Making a canvas empties the batch, so one canvas stands for one frame's quads.
        batch_.clear(w, h);
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void fillRect(const Rect& r, Color c) override { quad(r, c, 0, WidgetBatch::kPlain); }
    // A name without a render target draws a dim, partly see-through panel in its place, and the
    // tint is then unused.
    void textureRect(const Rect& r, const std::string& name, Color tint) override {
        auto it = textures_.find(name);
        if (it == textures_.end()) {
            quad(r, {0.2f, 0.25f, 0.2f, 0.8f}, 0, WidgetBatch::kPlain);
            return;
        }
        quad(r, tint, it->second->colorTexture(), WidgetBatch::kTexture);
    }
    void imageQuad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, const Image& image,
                   Color tint) override {
        // A picture of one white texel shows its tint all over. (Still drawn with the texture:
        // the software rasteriser draws a textured quad faster than a plain one.)
        const bool white = image.width == 1 && image.height == 1 && image.rgba &&
                           image.rgba[0] == 255 && image.rgba[1] == 255 && image.rgba[2] == 255 &&
                           image.rgba[3] == 255;
        // Pictures drawn smaller than made get mipmaps to stay smooth (glyph sheets are made
        // wider than drawn and stay sharp without). A plain fill takes the white of the page
        // the last quad went to, so it draws in that run.
        const bool mipmapped = image.width >= 64 && image.key.rfind("ui:glyphs", 0) != 0;
        // The last texture is asked for before this quad is added, so a white quad follows the
        // quad before it. Widths and keys matter only for the other branch, where the key's prefix
        // keeps glyph sheets off the mipmapped pages.
        const WidgetAtlas::Place place =
            white ? atlas_.white(batch_.lastTexture())
                  : atlas_.place(image.key, image.width, image.height, image.rgba, mipmapped);
        if (place.texture) {
            // The caller's 0..1 over the picture becomes its part of the page: with offset 0.25
            // and scale 0.125, a coordinate of 0.5 lands on 0.3125.
            std::array<Vec2, 4> onPage;
            for (std::size_t i = 0; i < 4; ++i)
                onPage[i] = {place.offset.x + uv[i].x * place.scale.x,
                             place.offset.y + uv[i].y * place.scale.y};
            batch_.add(c, onPage, tint, place.texture, WidgetBatch::kPicture, white);
            return;
        }
        // The lookup makes an empty entry for a new key, which the next lines fill, so each key's
        // texture is created once and later quads reuse it.
        auto& texture = pictures_[image.key];
        if (!texture) {
            texture = std::make_unique<gl::Texture>();
            texture->createRgba(image.width, image.height, image.rgba, false, mipmapped);
        }
        batch_.add(c, uv, tint, texture->id(), WidgetBatch::kPicture, white);
    }

private:
    // Both lists go bottom left, top left, top right, bottom right, the order WidgetBatch::add
    // splits into two triangles; changing one list alone would turn or mirror the picture.
    void quad(const Rect& r, Color c, GLuint texture, int mode) {
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        batch_.add({Vec2{x0, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}},
                   {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, c, texture, mode);
    }
    int w_, h_;
    WidgetBatch& batch_;
    const std::map<std::string, std::unique_ptr<gl::RenderTarget>>& textures_;
    WidgetAtlas& atlas_;
    std::map<std::string, std::unique_ptr<gl::Texture>>& pictures_;
};

}  // namespace

bool WidgetPass::create(std::string& error) {
    // The second program is not built when the first fails, and the meshes are made only after
    // both succeed.
    if (!batchProgram_.build(shaders::kUiBatchVertex, shaders::kUiBatchFragment, error) ||
        !pictureProgram_.build(shaders::kSpriteVertex, shaders::kPictureFragment, error))
        return false;
    // Position, texture coordinates and colour take 3 + 2 + 4 = 9 floats, in SpriteVertex's order.
    // The batched layout adds the kind as a tenth float at offset 9. Both meshes start empty and
    // get their vertices when drawn.
    const gl::VertexLayout spriteLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}}, 9};
    spriteMesh_.create(spriteLayout, nullptr, 0, nullptr, 0, true);
    const gl::VertexLayout batchLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}, {3, 1, 9}}, 10};
    batchMesh_.create(batchLayout, nullptr, 0, nullptr, 0, true);
    return true;
}

// The widget pass's runs in as few draws as eight texture units allow: each vertex carries its
// run's mode and texture slot, and a draw ends only where a ninth texture would be needed.
// Returns the draws made.
int WidgetPass::drawRunsBatched(const std::vector<WidgetBatch::Run>& runs, const Mat4& ortho,
                                RenderShared& shared) {
    const std::vector<SpriteVertex>& sprites = batch_.vertices();
    struct Batch {
        std::size_t first = 0, count = 0;
        std::array<GLuint, kUiTextureSlots> textures{};
        int used = 0;
    };
    std::vector<Batch> batches;
    // Vertices keep their index from the sprite list, so the runs' first and count hold for both
    // lists, and neighbouring runs make one unbroken range for a batch.
    batchVertices_.resize(sprites.size());
    for (const auto& run : runs) {
        if (batches.empty()) batches.push_back({run.first, 0, {}, 0});
        int slot = 0;
        // A plain run samples no texture, so it takes no slot and never ends a batch; its kind is
        // 0.
        if (run.mode != 0) {
            const GLuint texture = run.texture ? run.texture : shared.detail.id();
            Batch* b = &batches.back();
            slot = -1;
            for (int k = 0; k < b->used; ++k)
                if (b->textures[static_cast<std::size_t>(k)] == texture) slot = k;
            if (slot < 0 && b->used == kUiTextureSlots) {
                batches.push_back({run.first, 0, {}, 0});
                // Adding a batch may move the others, so the pointer is taken again. The slot is
                // still -1 here, so this run's texture gets slot 0 of the new batch.
                b = &batches.back();
            }
            if (slot < 0) {
                slot = b->used++;
                b->textures[static_cast<std::size_t>(slot)] = texture;
            }
        }
        // Mode 3 in slot 5 gives 3 * 8 + 5 = 29: divided by 8 it yields the mode, and the
        // remainder is the slot. Such small whole numbers are exact in a float.
        const auto kind = static_cast<float>(run.mode * kUiTextureSlots + slot);
        for (std::size_t i = run.first; i < run.first + run.count; ++i)
            batchVertices_[i] = {sprites[i], kind};
        batches.back().count += run.count;
    }
    batchProgram_.use();
    setMat4(batchProgram_, "uViewProj", ortho);
    static const char* const kSamplers[kUiTextureSlots] = {"uTex0", "uTex1", "uTex2", "uTex3",
                                                           "uTex4", "uTex5", "uTex6", "uTex7"};
    // Sampler k reads unit k for all the batches, so this is set once and only the bound textures
    // change between draws.
    for (int k = 0; k < kUiTextureSlots; ++k) glUniform1i(batchProgram_.uniform(kSamplers[k]), k);
    batchMesh_.replaceVertices(batchVertices_.data(), batchVertices_.size() * sizeof(BatchVertex));
    batchMesh_.bind();
    for (const Batch& b : batches) {
        // Every sampler sees a colour texture (unit 0 may still hold the shadow map).
        for (int k = 0; k < kUiTextureSlots; ++k) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + k));
            glBindTexture(GL_TEXTURE_2D, k < b.used ? b.textures[static_cast<std::size_t>(k)]
                                                    : shared.detail.id());
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    // The loop leaves the last unit active; without this, a later bind that picks no unit would go
    // there instead of to unit 0.
    glActiveTexture(GL_TEXTURE0);
    return static_cast<int>(batches.size());
}

// The canvas lives only for this call; the quads stay in the batch for shows() and draw(), and the
// size is kept so that draw() projects with the one they were laid out for.
void WidgetPass::gather(Engine& engine, UiPainter& painter, int width, int height,
                        const MinimapPass::Targets& cameras) {
    width_ = width;
    height_ = height;
    SpriteCanvas canvas(width, height, batch_, cameras, atlas_, pictures_);
    painter.paint(engine, canvas);
}

// Answers for the last gather(), so it must be called after it.
bool WidgetPass::shows(unsigned texture) const {
    return std::any_of(batch_.runs().begin(), batch_.runs().end(),
                       [texture](const WidgetBatch::Run& r) { return r.texture == texture; });
}

int WidgetPass::draw(const RenderOptions& options, RenderShared& shared) {
    const int width = width_, height = height_;
    const std::vector<SpriteVertex>& sprites = batch_.vertices();
    // With nothing gathered, the GL state and the stats stay untouched.
    if (sprites.empty()) return 0;
    int draws = 0;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The scaling applies first: on a screen 800 wide, x = 200 becomes 0.5 and then -0.5, and x =
    // 800 becomes 2 and then 1. Pixel (0, 0) is the bottom left corner.
    Mat4 ortho =
        Mat4::translation({-1, -1, 0}) *
        Mat4::scaling({2.f / static_cast<float>(width), 2.f / static_cast<float>(height), 1});
    if (options.simpleShading) {
        draws = drawRunsBatched(batch_.runs(), ortho, shared);
    } else {
        spriteMesh_.replaceVertices(sprites.data(), sprites.size() * sizeof(SpriteVertex));
        spriteMesh_.bind();
        glActiveTexture(GL_TEXTURE0);
        // Uniforms stay with their program, so both are set up before the runs. The picture
        // program must come last in this list: it is then the one in use, as `bound` assumes
        // below.
        for (gl::Program* p : {&shared.sprite, &pictureProgram_}) {
            p->use();
            setMat4(*p, "uViewProj", ortho);
            glUniform1i(p->uniform("uTexture"), 0);
        }
        draws = static_cast<int>(batch_.runs().size());
        const gl::Program* bound = &pictureProgram_;
        for (const auto& run : batch_.runs()) {
            // Pictures, most of the quads, with a program that does nothing else: the software
            // rasteriser runs every branch of the sprite program's modes.
            gl::Program* program =
                run.mode == WidgetBatch::kPicture ? &pictureProgram_ : &shared.sprite;
            if (program != bound) {
                program->use();
                bound = program;
            }
            // Plain and textured runs share the sprite program, so its mode is set for each such
            // run even when the program did not change.
            if (program == &shared.sprite) glUniform1i(shared.sprite.uniform("uMode"), run.mode);
            glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : shared.detail.id());
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                         static_cast<GLsizei>(run.count));
        }
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    stats.draws += draws;
    // Each quad has six vertices, so 30 vertices count as 5 items.
    stats.items += static_cast<int>(sprites.size() / 6);
    return draws;
}

}  // namespace gw
