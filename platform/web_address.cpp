// Checks a web address against the rule in web_address.h.
#include "platform/web_address.h"

#include <algorithm>
#include <cctype>

namespace gw {

namespace {

// Decides whether a text is an acceptable http or https address: length, scheme and a byte filter
// over the whole text come first, then the authority is cut out and its host and port are judged
// by small helpers. User part, path, query and fragment meet only the byte filter.
constexpr std::size_t kMaxAddressBytes = 2048;

// The prefix must be given in lower case, since only the text is lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isHostName(std::string_view host) {
    if (host.empty()) return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        // An escape needs two hex digits after it: "a%41" passes, "a%4" fails because the text
        // ends too early.
        if (c == '%') {
            if (i + 2 >= host.size() || !isHex(host[i + 1]) || !isHex(host[i + 2])) return false;
            i += 2;
            continue;
        }
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
              c == '~'))
            return false;
    }
    return true;
}

bool isIpv6Literal(std::string_view inside) {
    return !inside.empty() && std::all_of(inside.begin(), inside.end(),
                                          [](char c) { return isHex(c) || c == ':' || c == '.'; });
}

// An empty port passes, so "host:" is accepted.
bool isPort(std::string_view port) {
    return port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// The authority part: [user@]host[:port].
bool isAuthority(std::string_view authority) {
    // The last @ ends the user part, so in "a@b@c" the host judged is "c".
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // Brackets are handled before the search for a port, since the colons inside them belong to
    // the address.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || !isIpv6Literal(authority.substr(1, close - 1)))
            return false;
        std::string_view rest = authority.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
    }
    // Splitting at the first colon leaves any further one in the port, where the digit test
    // refuses it: "a:1:2" fails on "1:2".
    const auto colon = authority.find(':');
    if (colon == std::string_view::npos) return isHostName(authority);
    return isHostName(authority.substr(0, colon)) && isPort(authority.substr(colon + 1));
}

}  // namespace

bool isWebAddress(std::string_view text) {
    if (text.size() > kMaxAddressBytes) return false;
    std::size_t rest = 0;
    if (startsWithNoCase(text, "https://"))
        rest = 8;
    else if (startsWithNoCase(text, "http://"))
        rest = 7;
    else
        return false;
    const bool clean = std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' ||
               c == '<' || c == '>';
    });
    if (!clean) return false;
    std::string_view after = text.substr(rest);
    return isAuthority(after.substr(0, after.find_first_of("/?#")));
}

}  // namespace gw
