// Locale-independent number text: the shortest form that reads back as the same value, and
// strict parsing of a whole word. Where the standard library lacks the floating-point
// conversions of <charconv> (the browser build's), a printf-based equivalent is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gw {

// The shortest decimal text that reads back as exactly `value`.
std::string formatShortest(double value);
std::string formatShortest(float value);

// The whole of `text` as a number, or nothing when anything is left over or it is out of range.
// Accepts what std::from_chars accepts in its general format (no leading '+', no blanks).
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

}  // namespace gw

namespace gw::numbers_fallback {
// The printf/strtod forms used where <charconv> lacks floats; always built so they are tested.
std::string formatShortest(double value);
std::string formatShortest(float value);
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
}  // namespace gw::numbers_fallback
