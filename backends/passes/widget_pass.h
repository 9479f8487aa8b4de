// The widget pass over the world: the painter's quads gathered on a canvas, then drawn in runs
// of one texture (or, in the simple shading, in as few draws as eight texture units allow); its
// pictures share a few big textures, so most of the screen's quads are one run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl_objects.h"
#include "backends/passes/minimap_pass.h"
#include "backends/passes/pass_stats.h"
#include "backends/passes/render_shared.h"
#include "backends/passes/widget_atlas.h"
#include "backends/passes/widget_batch.h"
#include "backends/renderer.h"
#include "backends/ui_painter.h"

namespace gw {

class WidgetPass {
public:
    bool create(std::string& error);
    // Gathers what `painter` paints on a screen of width x height (camera pictures from
    // `cameras`), before the world is drawn, so the frame knows which pictures are seen.
    void gather(Engine& engine, UiPainter& painter, int width, int height,
                const MinimapPass::Targets& cameras);
    // Whether the quads gathered show that texture (one left out under a panel does not).
    bool shows(unsigned texture) const;
    // Draws the gathered quads over the bound framebuffer. Returns the draws made.
    int draw(const RenderOptions& options, RenderShared& shared);

    PassStats stats;

    // A widget vertex of the batched pass: a sprite vertex and its kind (mode * 8 + slot).
    struct BatchVertex {
        SpriteVertex v;
        float kind;
    };

private:
    int drawRunsBatched(const std::vector<WidgetBatch::Run>& runs, const Mat4& ortho,
                        RenderShared& shared);

    gl::Program batchProgram_, pictureProgram_;
    gl::Mesh batchMesh_, spriteMesh_;
    std::vector<BatchVertex> batchVertices_;
    WidgetBatch batch_;
    int width_ = 1, height_ = 1;  // of the screen gathered for
    WidgetAtlas atlas_;           // the painter's pictures, on pages
    std::map<std::string, std::unique_ptr<gl::Texture>> pictures_;  // those too big for a page
};

}  // namespace gw
