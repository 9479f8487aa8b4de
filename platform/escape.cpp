// Control bytes of outside input, shown escaped in messages.
#include "platform/escape.h"

namespace gw {

std::string escapeControlBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) {
            shown += "\\x";
            shown += kHex[b >> 4];
            shown += kHex[b & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string quoteValue(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return "\"" + escapeControlBytes(text) + "\"";
    std::size_t cut = maxBytes;
    // Back to the start of a character (continuation bytes are 10xxxxxx); a character is at
    // most four bytes, so bytes that are no UTF-8 are cut where they stand.
    for (int back = 0;
         back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80; ++back)
        --cut;
    return "\"" + escapeControlBytes(text.substr(0, cut)) + "...\" (" +
           std::to_string(text.size()) + " bytes)";
}

}  // namespace gw
