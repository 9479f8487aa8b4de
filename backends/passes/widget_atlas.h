// The widget pass's pictures packed onto a few big textures (pages), so that quads of different
// pictures draw in one run instead of a draw each: every picture gets a block of its page with
// its edge texels repeated round it (the clamping its own texture had) and its mipmap levels
// made beside it, so nothing of a neighbour bleeds in. A picture too big for a page is left to
// the caller. The block layout and the padded levels know nothing of OpenGL and are tested
// alone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl_objects.h"
#include "platform/math.h"

namespace gw {

// Blocks laid out in rows (shelves) on a square page, each block at a multiple of kAlign.
class AtlasShelves {
public:
    static constexpr int kAlign = 8;
    explicit AtlasShelves(int size) : size_(size) {}
    // A free place for a block of w x h texels (rounded up to kAlign); false when the page has
    // none.
    bool insert(int w, int h, int& x, int& y);

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    int size_;
    std::vector<Shelf> shelves_;
};

// A picture of w x h RGBA texels (rows from the top) as an atlas block: `gutter` texels of its
// edge repeated all round, the block rounded up to a multiple of 2^(levels - 1) texels both ways
// (so each level halves it exactly), and the block's `levels` mipmap levels, each the mean of
// 2 x 2 texels of the one before.
struct AtlasBlock {
    int width = 0, height = 0;                      // of level 0
    std::vector<std::vector<std::uint8_t>> levels;  // RGBA rows, level 0 first
};
AtlasBlock atlasBlock(int w, int h, const std::uint8_t* rgba, int gutter, int levels);

// Pictures drawn smaller than made (mipmapped) go on pages with mipmap levels, the others
// (glyph sheets, which are made wider than drawn and must stay sharp) on pages without. Every
// page holds a white block, so a plain fill joins whatever page the quads before it used.
class WidgetAtlas {
public:
    static constexpr int kPageSize = 2048;
    static constexpr int kLevels = 4;  // of a mipmapped page: down to an eighth
    // Where a picture lies: its texture, and its texture coordinates as offset + uv * scale.
    struct Place {
        unsigned texture = 0;  // 0: not on a page (too big)
        Vec2 offset{0, 0}, scale{1, 1};
    };
    // The place of the picture `key` (w x h RGBA rows from the top), put on a page of its kind
    // when first asked for. The same key is the same picture.
    Place place(const std::string& key, int w, int h, const std::uint8_t* rgba, bool mipmapped);
    // A white texel's place on the page of `texture`, or on any page when it is none of them.
    Place white(unsigned texture);

private:
    struct Page {
        gl::Texture texture;
        AtlasShelves shelves{kPageSize};
        bool mipmapped = false;
        Place white;
    };
    Place put(Page& page, int x, int y, const AtlasBlock& block, int w, int h, int gutter) const;
    Page* newPage(bool mipmapped);
    std::vector<std::unique_ptr<Page>> pages_;
    std::map<std::string, Place> places_;
};

}  // namespace gw
