/*
 * Matches parsed URLs against a pattern compiled from text. Compiling lets
 * parse_constructor_string split and canonicalise the text, then turns the eight components into
 * wildcard patterns. Matching compares these one by one with the corresponding parts of the URL.
 */
#include "vitrine/acl/url_pattern.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "url_pattern_text.hpp"

namespace vitrine::acl {

namespace {

// The comparison is exact, so a scheme in capitals or with a wildcard, such as "http*", does not
// count as special.
bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
           scheme == "ftp" || scheme == "file";
}

// The result points into the caller's buffer, which must outlive it. A URL without a port number
// gives empty text, which an empty port pattern accepts.
std::string_view port_text(const support::Url& url, std::array<char, 8>& buffer) {
    const auto port = url.port_number();
    if (!port) {
        return {};
    }
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *port);
    (void)ec;  // a 16-bit number always fits
    return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

}  // namespace

support::Expected<UrlPattern> UrlPattern::compile(std::string_view text) {
    auto components = detail::parse_constructor_string(text);
    if (!components) {
        return support::unexpected("URL pattern \"" + std::string(text) +
                                   "\": " + components.error());
    }
    UrlPattern pattern;
    pattern.text_ = std::string(text);
    pattern.components_ = std::move(*components);
    // Has to follow the assignment of components_, from which the wildcard patterns are built.
    pattern.compile_components();
    return pattern;
}

void UrlPattern::compile_components() {
    protocol_ = WildcardPattern(components_.protocol);
    username_ = WildcardPattern(components_.username);
    password_ = WildcardPattern(components_.password);
    hostname_ = WildcardPattern(components_.hostname);
    port_ = WildcardPattern(components_.port);
    pathname_ = WildcardPattern(components_.pathname);
    search_ = WildcardPattern(components_.search);
    hash_ = WildcardPattern(components_.hash);
}

bool UrlPattern::matches(const support::Url& url) const {
    std::array<char, 8> port_buffer{};
    // Cheapest and most selective components first; user name and password
    // are only built when the pattern constrains them.
    return protocol_.matches(url.scheme()) && hostname_.matches(url.host_view()) &&
           port_.matches(port_text(url, port_buffer)) && pathname_.matches(url.path_view()) &&
           search_.matches(url.query_view()) && hash_.matches(url.fragment_view()) &&
           (username_.matches_everything() || username_.matches(url.username())) &&
           (password_.matches_everything() || password_.matches(url.password()));
}

namespace detail {
bool protocol_is_special(std::string_view protocol) {
    return is_special_scheme(protocol);
}
}  // namespace detail

}  // namespace vitrine::acl
