// Build-time tool: draws the game's icon (a dumper truck tipping its load on a building site)
// from one list of shapes, as a scalable SVG and as PNG files at the usual menu sizes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Draws one list of shapes in two ways, as SVG text and as pixels. main checks every size before
// writing anything, takes the list from iconShapes, writes the SVG, then for each size samples the
// shapes with render and packs the pixels with encodePng. Both ways let a later shape cover an
// earlier one, and both have to treat each shape kind alike for the files to match. The PNG bytes
// are assembled here without an image library, checksums included.
struct Colour {
    std::uint8_t r, g, b;
};

struct Point {
    double x, y;
};

// Every shape on a 256 x 256 canvas, painted in list order.
struct Shape {
    enum Kind { RoundedRect, Circle, Polygon } kind;
    Colour colour;
    std::vector<Point> points;  // rect: top-left and bottom-right; circle: centre; polygon: corners
    double radius = 0;          // corner radius or circle radius
};

constexpr double kCanvas = 256;

std::vector<Shape> iconShapes() {
    const Colour sky{0x3b, 0x6e, 0x9e}, ground{0x7a, 0x4f, 0x2a}, sand{0xd9, 0xb3, 0x6c},
        yellow{0xf2, 0xb8, 0x1c}, shade{0xc7, 0x8e, 0x0e}, glass{0xbf, 0xe3, 0xf2},
        tyre{0x26, 0x26, 0x26}, hub{0x9a, 0x9a, 0x9a};
    return {
        {Shape::RoundedRect, sky, {{8, 8}, {248, 248}}, 40},
        // The ground: the lower half of the same rounded square, under a band of sky.
        {Shape::RoundedRect, ground, {{8, 128}, {248, 248}}, 40},
        {Shape::RoundedRect, sky, {{8, 128}, {248, 176}}, 0},
        // The load already tipped out behind the truck.
        {Shape::Polygon, sand, {{8, 176}, {8, 150}, {26, 136}, {48, 130}, {68, 146}, {86, 176}}},
        // The bed, raised at the front.
        {Shape::Polygon, yellow, {{40, 150}, {150, 150}, {156, 88}, {56, 112}}},
        {Shape::Polygon, shade, {{40, 150}, {150, 150}, {150, 158}, {40, 158}}},
        // Chassis and cab.
        {Shape::RoundedRect, shade, {{40, 150}, {224, 172}}, 6},
        {Shape::RoundedRect, yellow, {{160, 96}, {224, 160}}, 10},
        {Shape::Polygon, glass, {{172, 106}, {212, 106}, {212, 132}, {172, 132}}},
        // Wheels.
        {Shape::Circle, tyre, {{84, 180}}, 26},
        {Shape::Circle, hub, {{84, 180}}, 10},
        {Shape::Circle, tyre, {{194, 180}}, 26},
        {Shape::Circle, hub, {{194, 180}}, 10},
    };
}

// Counts the edges crossed by a ray going right from the point: an odd number means inside. `j`
// trails `i` and starts at the last corner, which closes the outline.
bool insidePolygon(const std::vector<Point>& corners, Point p) {
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point a = corners[i], b = corners[j];
        // An edge counts only when its ends lie on different sides of the ray's height, so a level
        // edge never reaches the division. For the cab window, x 172 to 212 and y 106 to 132, the
        // point (180, 120) crosses only the right edge and is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool contains(const Shape& s, Point p) {
    switch (s.kind) {
        case Shape::Circle:
            return std::hypot(p.x - s.points[0].x, p.y - s.points[0].y) <= s.radius;
        case Shape::Polygon:
            return insidePolygon(s.points, p);
        case Shape::RoundedRect: {
            const Point lo = s.points[0], hi = s.points[1];
            if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return false;
            // Distance from the rectangle shrunk by the radius.
            const double dx =
                std::fmax(std::fmax(lo.x + s.radius - p.x, p.x - (hi.x - s.radius)), 0);
            const double dy =
                std::fmax(std::fmax(lo.y + s.radius - p.y, p.y - (hi.y - s.radius)), 0);
            // On the sky square, 8 to 248 with radius 40, the point (10, 10) has dx = dy = 38 and
            // a distance of about 53.7, so the corner is cut off; (10, 128) has dx 38 and dy 0 and
            // is inside. With radius 0 both are 0 and the whole rectangle counts.
            return std::hypot(dx, dy) <= s.radius;
        }
    }
    return false;
}

// RGBA pixels, 4 x 4 samples per pixel, the topmost shape at each sample.
std::vector<std::uint8_t> render(const std::vector<Shape>& shapes, int size) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    // Canvas units per pixel: 16 for a 16-pixel icon, 0.25 for a 1024-pixel one.
    const double scale = kCanvas / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const Point p{(x + (sx + 0.5) / kSamples) * scale,
                                  (y + (sy + 0.5) / kSamples) * scale};
                    // Walked from the top down, so the first hit is the visible shape and the rest
                    // can be skipped.
                    for (auto s = shapes.rbegin(); s != shapes.rend(); ++s) {
                        if (!contains(*s, p)) continue;
                        r += s->colour.r;
                        g += s->colour.g;
                        b += s->colour.b;
                        covered += 1;
                        break;
                    }
                }
            }
            std::uint8_t* px = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // The colour is averaged over the covered samples only and coverage goes into alpha,
            // so edge pixels do not darken; 8 of 16 samples give alpha 128. A pixel with none
            // stays at zero, and the test avoids dividing by 0.
            if (covered > 0) {
                px[0] = static_cast<std::uint8_t>(std::lround(r / covered));
                px[1] = static_cast<std::uint8_t>(std::lround(g / covered));
                px[2] = static_cast<std::uint8_t>(std::lround(b / covered));
            }
            px[3] = static_cast<std::uint8_t>(std::lround(255 * covered / (kSamples * kSamples)));
        }
    }
    return rgba;
}

std::uint32_t crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverted on entry and exit, so a result passed back in as `crc` continues the sum over
    // further data.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& body) {
    // The length counts the body alone, while the checksum covers type and body. `type` has to
    // hold at least four characters. IEND passes an empty body and gets length 0.
    putBigEndian(png, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBigEndian(png, crc32(typed.data(), typed.size()));
}

// A PNG with the image data in uncompressed deflate blocks: small icons, and the package
// compresses them anyway.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int size) {
    std::vector<std::uint8_t> raw;
    const size_t row = static_cast<size_t>(size) * 4;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                   rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    // A stored block holds at most 65535 bytes, as its length has 16 bits. At size 128 the rows
    // make 128 x 513 = 65664 bytes, hence two blocks, of 65535 and 129. The `at == 0` case would
    // still give empty data one block.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 129 is written as 81 00 7e
        // ff.
        z.push_back(static_cast<std::uint8_t>(n & 0xff));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xff));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    // The Adler-32 checksum that closes the zlib stream, taken over the raw rows, not the blocks.
    // Reducing at each byte keeps both sums below 65521, so they fit the two halves of one word.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(z, (b << 16) | a);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(size));
    putBigEndian(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

std::string hex(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string svg(const std::vector<Shape>& shapes) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n";
    auto num = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    for (const Shape& s : shapes) {
        // The closing of the element is part of this string, so each case has to append it last.
        const std::string fill = " fill=\"" + hex(s.colour) + "\"/>\n";
        switch (s.kind) {
            case Shape::RoundedRect:
                out += "  <rect x=\"" + num(s.points[0].x) + "\" y=\"" + num(s.points[0].y) +
                       "\" width=\"" + num(s.points[1].x - s.points[0].x) + "\" height=\"" +
                       num(s.points[1].y - s.points[0].y) + "\" rx=\"" + num(s.radius) + "\"" +
                       fill;
                break;
            case Shape::Circle:
                out += "  <circle cx=\"" + num(s.points[0].x) + "\" cy=\"" + num(s.points[0].y) +
                       "\" r=\"" + num(s.radius) + "\"" + fill;
                break;
            case Shape::Polygon: {
                out += "  <polygon points=\"";
                for (size_t i = 0; i < s.points.size(); ++i) {
                    out += (i ? " " : "") + num(s.points[i].x) + "," + num(s.points[i].y);
                }
                out += "\"" + fill;
                break;
            }
        }
    }
    return out + "</svg>\n";
}

bool write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closed before the test, so that an error while flushing the last bytes is noticed too.
    out.close();
    if (!out) std::fprintf(stderr, "make_icon: %s: cannot be written\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

// make_icon DIR [SIZE...]: writes DIR/groundworks.svg and DIR/groundworks-N.png for each size
// N given (16 to 1024 pixels), by default the usual menu sizes.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icon DIR [SIZE...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        // Text without digits and trailing characters, as in "32px", are refused; a number too big
        // for long comes back at the limit of its range and fails the bounds.
        if (end == argv[i] || *end != '\0' || n < 16 || n > 1024) {
            std::fprintf(
                stderr,
                "make_icon: size %.32s: expected a whole number of pixels from 16 to 1024\n",
                argv[i]);
            return 2;
        }
        sizes.push_back(static_cast<int>(n));
    }
    if (sizes.empty()) sizes = {16, 32, 48, 64, 128, 256};
    const std::vector<Shape> shapes = iconShapes();
    bool ok = write(dir + "/groundworks.svg", svg(shapes));
    for (int size : sizes) {
        const std::vector<std::uint8_t> png = encodePng(render(shapes, size), size);
        // write stands left of the &&, so after a failure the remaining sizes are still written
        // and `ok` stays false.
        ok = write(dir + "/groundworks-" + std::to_string(size) + ".png",
                   std::string(png.begin(), png.end())) &&
             ok;
    }
    return ok ? 0 : 1;
}
