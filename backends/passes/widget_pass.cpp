// The widget pass.
#include "backends/passes/widget_pass.h"

#include <array>

#include "backends/shaders.h"

namespace gw {

namespace {

constexpr int kUiTextureSlots = 8;

// The renderer's canvas for the widget pass: quads gathered, then drawn in one go per texture.
class SpriteCanvas : public UiCanvas {
public:
    SpriteCanvas(int w, int h, std::vector<SpriteVertex>& batch,
                 const std::map<std::string, std::unique_ptr<gl::RenderTarget>>& textures,
                 std::map<std::string, std::unique_ptr<gl::Texture>>& pictures)
        : w_(w), h_(h), batch_(batch), textures_(textures), pictures_(pictures) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void fillRect(const Rect& r, Color c) override { quad(r, c, 0); }
    void textureRect(const Rect& r, const std::string& name, Color tint) override {
        auto it = textures_.find(name);
        if (it == textures_.end()) {
            quad(r, {0.2f, 0.25f, 0.2f, 0.8f}, 0);
            return;
        }
        quad(r, tint, it->second->colorTexture());
    }
    void imageQuad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uv, const Image& image,
                   Color tint) override {
        auto& texture = pictures_[image.key];
        if (!texture) {
            texture = std::make_unique<gl::Texture>();
            // Small pictures are drawn smaller than made: mipmaps keep them smooth.
            texture->createRgba(image.width, image.height, image.rgba, false,
                                image.width >= 64 && image.key.rfind("ui:glyphs", 0) != 0);
        }
        if (runs.empty() || runs.back().texture != texture->id() || runs.back().mode != 3)
            runs.push_back({texture->id(), batch_.size(), 0, 3});
        auto v = [&](int i) {
            return SpriteVertex{c[i].x, c[i].y, 0,      uv[i].x, uv[i].y,
                                tint.r, tint.g, tint.b, tint.a};
        };
        const SpriteVertex q[6] = {v(0), v(1), v(2), v(0), v(2), v(3)};
        batch_.insert(batch_.end(), std::begin(q), std::end(q));
        runs.back().count += 6;
    }
    std::vector<WidgetPass::Run> runs;

private:
    void quad(const Rect& r, Color c, GLuint texture) {
        if (runs.empty() || runs.back().texture != texture || runs.back().mode == 3)
            runs.push_back({texture, batch_.size(), 0, texture ? 2 : 0});
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        const SpriteVertex v[6] = {
            {x0, y0, 0, 0, 0, c.r, c.g, c.b, c.a}, {x1, y0, 0, 1, 0, c.r, c.g, c.b, c.a},
            {x1, y1, 0, 1, 1, c.r, c.g, c.b, c.a}, {x0, y0, 0, 0, 0, c.r, c.g, c.b, c.a},
            {x1, y1, 0, 1, 1, c.r, c.g, c.b, c.a}, {x0, y1, 0, 0, 1, c.r, c.g, c.b, c.a}};
        batch_.insert(batch_.end(), std::begin(v), std::end(v));
        runs.back().count += 6;
    }
    int w_, h_;
    std::vector<SpriteVertex>& batch_;
    const std::map<std::string, std::unique_ptr<gl::RenderTarget>>& textures_;
    std::map<std::string, std::unique_ptr<gl::Texture>>& pictures_;
};

}  // namespace

bool WidgetPass::create(std::string& error) {
    if (!batchProgram_.build(shaders::kUiBatchVertex, shaders::kUiBatchFragment, error))
        return false;
    const gl::VertexLayout spriteLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}}, 9};
    spriteMesh_.create(spriteLayout, nullptr, 0, nullptr, 0, true);
    const gl::VertexLayout batchLayout{{{0, 3, 0}, {1, 2, 3}, {2, 4, 5}, {3, 1, 9}}, 10};
    batchMesh_.create(batchLayout, nullptr, 0, nullptr, 0, true);
    return true;
}

// The widget pass's runs in as few draws as eight texture units allow: each vertex carries its
// run's mode and texture slot, and a draw ends only where a ninth texture would be needed.
// Returns the draws made.
int WidgetPass::drawRunsBatched(const std::vector<Run>& runs, const Mat4& ortho,
                                RenderShared& shared) {
    struct Batch {
        std::size_t first = 0, count = 0;
        std::array<GLuint, kUiTextureSlots> textures{};
        int used = 0;
    };
    std::vector<Batch> batches;
    batchVertices_.resize(sprites_.size());
    for (const auto& run : runs) {
        if (batches.empty()) batches.push_back({run.first, 0, {}, 0});
        int slot = 0;
        if (run.mode != 0) {
            const GLuint texture = run.texture ? run.texture : shared.detail.id();
            Batch* b = &batches.back();
            slot = -1;
            for (int k = 0; k < b->used; ++k)
                if (b->textures[static_cast<std::size_t>(k)] == texture) slot = k;
            if (slot < 0 && b->used == kUiTextureSlots) {
                batches.push_back({run.first, 0, {}, 0});
                b = &batches.back();
            }
            if (slot < 0) {
                slot = b->used++;
                b->textures[static_cast<std::size_t>(slot)] = texture;
            }
        }
        const auto kind = static_cast<float>(run.mode * kUiTextureSlots + slot);
        for (std::size_t i = run.first; i < run.first + run.count; ++i)
            batchVertices_[i] = {sprites_[i], kind};
        batches.back().count += run.count;
    }
    batchProgram_.use();
    setMat4(batchProgram_, "uViewProj", ortho);
    static const char* const kSamplers[kUiTextureSlots] = {"uTex0", "uTex1", "uTex2", "uTex3",
                                                           "uTex4", "uTex5", "uTex6", "uTex7"};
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
    glActiveTexture(GL_TEXTURE0);
    return static_cast<int>(batches.size());
}

int WidgetPass::draw(Engine& engine, UiPainter& painter, int width, int height,
                     const MinimapPass::Targets& cameras, const RenderOptions& options,
                     RenderShared& shared) {
    sprites_.clear();
    SpriteCanvas canvas(width, height, sprites_, cameras, pictures_);
    painter.paint(engine, canvas);
    if (sprites_.empty()) return 0;
    int draws = 0;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Mat4 ortho =
        Mat4::translation({-1, -1, 0}) *
        Mat4::scaling({2.f / static_cast<float>(width), 2.f / static_cast<float>(height), 1});
    if (options.simpleShading) {
        draws = drawRunsBatched(canvas.runs, ortho, shared);
    } else {
        shared.sprite.use();
        setMat4(shared.sprite, "uViewProj", ortho);
        spriteMesh_.replaceVertices(sprites_.data(), sprites_.size() * sizeof(SpriteVertex));
        spriteMesh_.bind();
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(shared.sprite.uniform("uTexture"), 0);
        draws = static_cast<int>(canvas.runs.size());
        for (const auto& run : canvas.runs) {
            glUniform1i(shared.sprite.uniform("uMode"), run.mode);
            glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : shared.detail.id());
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                         static_cast<GLsizei>(run.count));
        }
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    stats.draws += draws;
    stats.items += static_cast<int>(sprites_.size() / 6);
    return draws;
}

}  // namespace gw
