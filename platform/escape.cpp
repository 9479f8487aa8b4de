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

}  // namespace gw
