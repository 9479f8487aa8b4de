// Quoting outside input in messages: control bytes and NULs become `\xNN`, so one message is
// always one line, whole, and cannot drive a terminal or pose as another log line.
#pragma once

#include <string>
#include <string_view>

namespace gw {

// Every byte below 0x20 and 0x7f as `\x` and two lowercase hex digits; everything else as is.
std::string escapeControlBytes(std::string_view text);

}  // namespace gw
