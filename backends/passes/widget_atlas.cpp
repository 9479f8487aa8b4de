// The widget pass's picture pages.
#include "backends/passes/widget_atlas.h"

#include <algorithm>

namespace gw {

namespace {
// Integer division drops the remainder, so for v of 0 or more this gives the next multiple of step
// and leaves a multiple alone: with step 8, 17 gives 24 / 8 * 8 = 24, and 24 gives 31 / 8 * 8 =
// 24.
int roundUp(int v, int step) {
    return (v + step - 1) / step * step;
}
}  // namespace

// Shelves fill from left to right and a place once given is not taken back; x and y are written
// only on success. A block 40 high may join a shelf 64 high, as 80 > 64; one 32 high may not, as
// 64 > 64 fails, and looks further.
bool AtlasShelves::insert(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
    w = roundUp(w, kAlign);
    h = roundUp(h, kAlign);
    // The lowest shelf it fits on without wasting more than half the shelf's height.
    for (Shelf& s : shelves_)
        if (h <= s.height && h * 2 > s.height && s.used + w <= size_) {
            x = s.used;
            y = s.y;
            s.used += w;
            return true;
        }
    // A new shelf starts where the last one ends, and its first block fixes its height for good.
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + h > size_) return false;
    shelves_.push_back({top, h, w});
    x = 0;
    y = top;
    return true;
}

AtlasBlock atlasBlock(int w, int h, const std::uint8_t* rgba, int gutter, int levels) {
    AtlasBlock b;
    if (w <= 0 || h <= 0 || !rgba || levels < 1) return b;
    // Four levels give a step of 8: one texel with a gutter of 8 makes 17, rounded up to 24, and
    // the levels are 24, 12, 6 and 3 wide. A single level gives a step of 1 and no rounding.
    const int step = 1 << (levels - 1);
    b.width = roundUp(w + 2 * gutter, step);
    b.height = roundUp(h + 2 * gutter, step);
    std::vector<std::uint8_t> level0(static_cast<std::size_t>(b.width) *
                                     static_cast<std::size_t>(b.height) * 4);
    // Every texel of the block takes the picture's texel nearest to it: the picture itself
    // inside, its edges repeated outwards.
    for (int y = 0; y < b.height; ++y) {
        // With 10 rows and a gutter of 8, block rows 0 to 8 take picture row 0, row 9 takes row 1,
        // and rows from 17 on take row 9, the rows added by rounding among them.
        const int sy = std::clamp(y - gutter, 0, h - 1);
        for (int x = 0; x < b.width; ++x) {
            const int sx = std::clamp(x - gutter, 0, w - 1);
            const std::uint8_t* s =
                rgba + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(sx)) *
                           4;
            std::copy(s, s + 4,
                      level0.begin() +
                          static_cast<std::ptrdiff_t>(
                              (static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) +
                               static_cast<std::size_t>(x)) *
                              4));
        }
    }
    b.levels.push_back(std::move(level0));
    for (int l = 1, lw = b.width / 2, lh = b.height / 2; l < levels; ++l, lw /= 2, lh /= 2) {
        // The push_back at the end of the round may move the levels, so this reference is taken
        // anew each round and not used after it.
        const std::vector<std::uint8_t>& up = b.levels.back();
        const auto upW = static_cast<std::size_t>(lw) * 2;
        std::vector<std::uint8_t> down(static_cast<std::size_t>(lw) * static_cast<std::size_t>(lh) *
                                       4);
        for (std::size_t y = 0; y < static_cast<std::size_t>(lh); ++y)
            for (std::size_t x = 0; x < static_cast<std::size_t>(lw); ++x)
                for (std::size_t c = 0; c < 4; ++c) {
                    const std::size_t a = ((2 * y) * upW + 2 * x) * 4 + c;
                    const std::size_t below = a + upW * 4;
                    // Adding 2 before dividing by 4 rounds to the nearest; four times 255 gives
                    // 1022 / 4 = 255, so the result fits a byte.
                    const unsigned sum = up[a] + up[a + 4] + up[below] + up[below + 4];
                    down[(y * static_cast<std::size_t>(lw) + x) * 4 + c] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
        b.levels.push_back(std::move(down));
    }
    return b;
}

namespace {
// Edge texels repeated round a picture: so the levels down to an eighth see only the picture,
// and so a page without levels filters as its own clamped texture did.
constexpr int kMipGutter = 8, kFlatGutter = 2;
constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
}  // namespace

// On a page with levels the corner and the block's sizes are multiples of 8, so the shifts, by 3
// at most, lose nothing. The place leaves out the gutter: a picture 64 wide at x = 24 with gutter
// 8 gets offset 32 / 2048 and scale 64 / 2048.
WidgetAtlas::Place WidgetAtlas::put(Page& page, int x, int y, const AtlasBlock& block, int w, int h,
                                    int gutter) const {
    for (std::size_t l = 0; l < block.levels.size(); ++l) {
        const int shift = static_cast<int>(l);
        page.texture.updateRgbaLevel(shift, x >> shift, y >> shift, block.width >> shift,
                                     block.height >> shift, block.levels[l].data());
    }
    const auto size = static_cast<float>(kPageSize);
    Place p;
    p.texture = page.texture.id();
    p.offset = {static_cast<float>(x + gutter) / size, static_cast<float>(y + gutter) / size};
    p.scale = {static_cast<float>(w) / size, static_cast<float>(h) / size};
    return p;
}

WidgetAtlas::Page* WidgetAtlas::newPage(bool mipmapped) {
    auto page = std::make_unique<Page>();
    page->mipmapped = mipmapped;
    const int levels = mipmapped ? kLevels : 1;
    page->texture.createRgbaLevels(kPageSize, kPageSize, levels, [](int) { return nullptr; });
    const int gutter = mipmapped ? kMipGutter : kFlatGutter;
    const AtlasBlock white = atlasBlock(1, 1, kWhite, gutter, levels);
    int x = 0, y = 0;
    // An empty page has room for this small block, so the result needs no check.
    page->shelves.insert(white.width, white.height, x, y);
    page->white = put(*page, x, y, white, 1, 1, gutter);
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

WidgetAtlas::Place WidgetAtlas::place(const std::string& key, int w, int h,
                                      const std::uint8_t* rgba, bool mipmapped) {
    // The key alone decides: on later calls the size and texels are not looked at, and a picture
    // that got no place is remembered too.
    if (auto it = places_.find(key); it != places_.end()) return it->second;
    const int gutter = mipmapped ? kMipGutter : kFlatGutter;
    const AtlasBlock block = atlasBlock(w, h, rgba, gutter, mipmapped ? kLevels : 1);
    if (block.levels.empty() || block.width > kPageSize || block.height > kPageSize) {
        places_[key] = {};  // nothing, or too big for a page: the caller's own texture
        return {};
    }
    int x = 0, y = 0;
    Page* page = nullptr;
    for (auto& candidate : pages_)
        if (candidate->mipmapped == mipmapped &&
            candidate->shelves.insert(block.width, block.height, x, y)) {
            page = candidate.get();
            break;
        }
    if (!page) {
        page = newPage(mipmapped);
        // The white block's shelf comes first, so a block within the page size can still fail
        // here: one of 2048 x 2032 on a mipmapped page would end at 24 + 2032 = 2056.
        if (!page->shelves.insert(block.width, block.height, x, y)) {
            places_[key] = {};
            return {};
        }
    }
    const Place p = put(*page, x, y, block, w, h, gutter);
    places_[key] = p;
    return p;
}

// Texture 0, or one that is not a page's, gets the first page's white.
WidgetAtlas::Place WidgetAtlas::white(unsigned texture) {
    for (const auto& page : pages_)
        if (page->texture.id() == texture) return page->white;
    if (pages_.empty()) newPage(false);
    return pages_.front()->white;
}

}  // namespace gw
