// Quoting outside input in messages: control bytes and NULs become `\xNN`, so one message is
// always one line, whole, and cannot drive a terminal or pose as another log line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

// Every byte below 0x20 and 0x7f as `\x` and two lowercase hex digits; everything else as is.
std::string escapeControlBytes(std::string_view text);

// How much of an outside value a message quotes.
inline constexpr std::size_t kQuotedMaxBytes = 256;

// `text` in double quotes for a message, its control bytes escaped. A longer text is cut after
// `maxBytes` bytes (never inside a UTF-8 character) and marked: `"abc..." (900000 bytes)`.
std::string quoteValue(std::string_view text, std::size_t maxBytes = kQuotedMaxBytes);

}  // namespace gw
