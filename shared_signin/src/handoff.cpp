/*
 * Builds the address that carries a ticket and a follow-up path to the service's session endpoint.
 * A full address is first cut down to a path on its own host, and both values are then
 * percent-encoded so that they cannot break out of their query parameters.
 */
#include "shared_signin/handoff.hpp"

#include <string>

#include "support/build_settings.hpp"
#include "support/text/ascii.hpp"
#include "support/text/white_space.hpp"

namespace orvan::shared_signin {
namespace {

bool is_unreserved(char b) {
    return support::text::is_ascii_alnum(b) || b == '-' || b == '.' || b == '_' || b == '~';
}

}  // namespace

std::string percent_encode_component(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // In the worst case each byte becomes three characters, as when the two bytes of "é" turn into
    // "%C3%A9".
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (is_unreserved(b)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        }
    }
    return out;
}

std::string safe_next_path(std::string_view address) {
    std::string_view rest = support::text::trim_unicode_space(address);
    if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
        rest.remove_prefix(scheme_end + 3);
    }
    const auto start = rest.find_first_of("/?#");
    if (start == std::string_view::npos) {
        return "/";
    }
    rest.remove_prefix(start);
    std::string path = rest.front() == '/' ? std::string(rest) : std::string("/").append(rest);
    // "//host" would name another host to whoever forwards to it.
    std::size_t slashes = 0;
    // For "///a" the count reaches 2 and "/a" remains. The size test keeps the last slash, so "//"
    // becomes "/".
    while (path.size() - slashes > 1 && path[slashes] == '/' && path[slashes + 1] == '/') {
        ++slashes;
    }
    path.erase(0, slashes);
    return path.empty() ? "/" : path;
}

std::string session_url(std::string_view ticket, std::string_view next_path) {
    std::string url(support::build_settings::service_origin());
    url.append("/api/sso/session?ticket=").append(percent_encode_component(ticket));
    url.append("&next=").append(percent_encode_component(next_path));
    return url;
}

}  // namespace orvan::shared_signin
