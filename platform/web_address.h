// The one rule for a web address the game may hand to the system's opener, shared by the
// settings reader and the device, so nothing the settings refuse can be opened another way.
#pragma once

#include <string_view>

namespace gw {

// http or https (any case), a real host (letters, digits, `-`, `.`, `_`, `~` or percent-encoded
// bytes, or a bracketed IPv6 literal; an optional user part and a numeric port), and no byte
// that is a space, a control or non-ASCII byte, a quote, a backquote, a backslash or an angle
// bracket. At most 2048 bytes.
bool isWebAddress(std::string_view text);

}  // namespace gw
