// Shortest round-trip number text and whole-word parsing, with or without <charconv> floats.
#include "platform/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace gw {

namespace {

template <typename T>
T readBack(const char* text, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) {
        // Parsing straight to float rounds once; going through double and narrowing could round
        // twice and give a neighbouring value.
        return std::strtof(text, end);
    } else {
        return std::strtod(text, end);
    }
}

// Prints with one more significant digit each time until the text reads back as the same value:
// 0.1 already succeeds with one digit, 0.25 needs two.
template <typename T>
std::string shortestByPrintf(T value) {
    // NaN is unequal to itself, so the read-back test below could not succeed for it.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // 9 significant digits are enough to identify any float and 17 any double, so the last pass
    // gives a text that reads back exactly.
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buffer[64];
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (readBack<T>(buffer, nullptr) == value) break;
    }
    return buffer;
}

template <typename T>
std::optional<T> parseByStrtod(std::string_view text) {
    // strtod also takes blanks, a '+' and hexadecimal forms, which from_chars refuses.
    constexpr std::string_view kAllowed = "0123456789-.eEnNaAiIfFtTyY";
    // Empty text has to be refused here: strtod would consume nothing, and the end check below
    // would then accept it as 0.
    if (text.empty() || text.size() > 400) return std::nullopt;
    // Letters are let in for exponents, "inf", "infinity" and "nan". Without 'x', '+' and blanks
    // in the set, "0x10", "+1" and " 1" are refused.
    if (text.find_first_not_of(kAllowed) != std::string_view::npos) return std::nullopt;
    // A string_view need not end in a null character, which strtod requires.
    std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // spoil a good result.
    errno = 0;
    T out = readBack<T>(copy.c_str(), &end);
    // Catches text that passes the character test but is not one number: in "1-2" parsing stops
    // after the 1.
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return out;
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <typename T>
std::string shortestText(T value) {
    char buffer[64];
    // Without a precision argument, to_chars picks the shortest text that reads back the same. It
    // writes no terminator, so the string is built from the range up to end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <typename T>
std::optional<T> parseText(std::string_view text) {
    T out{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    // from_chars succeeds on a valid prefix, so "12abc" is refused only because ptr stops short of
    // end.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return out;
}
#else
template <typename T>
std::string shortestText(T value) {
    return shortestByPrintf(value);
}

template <typename T>
std::optional<T> parseText(std::string_view text) {
    return parseByStrtod<T>(text);
}
#endif

}  // namespace

std::string formatShortest(double value) {
    return shortestText(value);
}
std::string formatShortest(float value) {
    return shortestText(value);
}
std::optional<double> parseDouble(std::string_view text) {
    return parseText<double>(text);
}
std::optional<float> parseFloat(std::string_view text) {
    return parseText<float>(text);
}

namespace numbers_fallback {
// Goes straight to the printf form, even in builds where shortestText uses to_chars.
std::string formatShortest(double value) {
    return shortestByPrintf(value);
}
std::string formatShortest(float value) {
    return shortestByPrintf(value);
}
std::optional<double> parseDouble(std::string_view text) {
    return parseByStrtod<double>(text);
}
std::optional<float> parseFloat(std::string_view text) {
    return parseByStrtod<float>(text);
}
}  // namespace numbers_fallback

}  // namespace gw
