/*
 * Turns the text of a URL pattern into eight canonical component strings, or an error. Unsupported
 * syntax is rejected over the whole text first; split then cuts it into views at the delimiters,
 * and the pieces are checked and rewritten the way a parsed URL spells them, so that later
 * matching is plain text comparison. Components start as "*" and are overwritten where the text
 * constrains them. The protocol must be settled before the authority and the query, since the
 * default port and the query's encoding depend on it.
 */
#include "url_pattern_text.hpp"

#include <charconv>
#include <optional>

#include "support/text/ascii.hpp"
#include "support/url.hpp"

namespace vitrine::acl::detail {

namespace {

using Components = UrlPattern::Components;
using Result = support::Expected<Components>;

constexpr std::string_view kWildcard = "*";

using support::text::is_ascii_alpha;
using support::text::is_ascii_digit;

// Pattern syntax this subset does not support: groups, regular
// expressions, escapes, named parameters and modifiers.
std::optional<std::string> unsupported_syntax(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The last character gets a null as its successor, which none of the tests below accept,
        // so a trailing star or colon passes here.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '(' || c == ')') {
            return "regular-expression groups are not supported";
        }
        if (c == '{' || c == '}') {
            return "groups are not supported";
        }
        if (c == '\\') {
            return "escapes are not supported";
        }
        if (c == '+') {
            return "modifiers are not supported";
        }
        if (c == '*' && (next == '*' || next == '?' || next == '+')) {
            return "modifiers are not supported";
        }
        // What follows the colon tells a name from a port or a scheme: "/:id" is refused, while
        // ":8080", ":*" and "://" pass. A password starting with a letter, as in "user:pass@", is
        // refused here too.
        const bool name_start = is_ascii_alpha(next) || next == '_' || next == '$' ||
                                static_cast<unsigned char>(next) >= 0x80;
        if (c == ':' && name_start) {
            return "named groups are not supported";
        }
    }
    return std::nullopt;
}

bool has_wildcard(std::string_view text) {
    return text.find('*') != std::string_view::npos;
}

support::Expected<std::string> canonical_protocol(std::string_view text) {
    if (text.empty()) {
        return support::unexpected("no protocol");
    }
    std::string out;
    for (const char c : text) {
        if (!(is_ascii_alpha(c) || is_ascii_digit(c) || c == '.' || c == '-' || c == '*')) {
            return support::unexpected("invalid protocol");
        }
        out += support::text::to_ascii_lower(c);
    }
    // The first character must be a letter or a star, so "1http" fails. out cannot be empty here,
    // as empty text was turned away above.
    if (!(is_ascii_alpha(out.front()) || out.front() == '*')) {
        return support::unexpected("invalid protocol");
    }
    return out;
}

bool is_wildcard_host_char(char c) {
    return is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' || c == '*';
}

support::Expected<std::string> canonical_hostname(std::string_view text) {
    if (has_wildcard(text)) {
        // Only plain ASCII domain text may stand beside a wildcard; it is
        // compared against hosts as the URL parser writes them (lower case).
        std::string out;
        for (const char c : text) {
            if (!is_wildcard_host_char(c)) {
                return support::unexpected("unsupported character in a wildcard hostname");
            }
            out += support::text::to_ascii_lower(c);
        }
        return out;
    }
    if (text.empty()) {
        return support::unexpected("empty hostname");
    }
    // A hostname without a wildcard goes through the URL parser itself, so that it ends up spelled
    // as in the URLs it will be compared with. The probe uses https whatever protocol the pattern
    // names.
    std::string probe = "https://";
    probe += text;
    probe += '/';
    const auto url = support::parse_url(probe);
    // Beyond a failed parse, this rejects text that the parser did not read purely as a host,
    // showing up as a port or as a path other than the closing slash.
    if (!url || url->host_view().empty() || url->port_number() || url->path_view() != "/") {
        return support::unexpected("invalid hostname");
    }
    return std::string(url->host_view());
}

std::optional<std::uint16_t> default_port(std::string_view protocol) {
    if (protocol == "http" || protocol == "ws") {
        return 80;
    }
    if (protocol == "https" || protocol == "wss") {
        return 443;
    }
    if (protocol == "ftp") {
        return 21;
    }
    return std::nullopt;
}

// Empty text stays empty and "*" stays as it is; other text must be a number up to 65535 with
// nothing after it. Leading zeros vanish on the way back to text, so "08080" becomes "8080".
support::Expected<std::string> canonical_port(std::string_view text, std::string_view protocol) {
    if (text.empty() || text == kWildcard) {
        return std::string(text);
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535 ||
        !is_ascii_digit(text.front())) {
        return support::unexpected("invalid port");
    }
    // A default port is written as empty text, the same as no port: "443" under https gives "". A
    // protocol without a known default, including one with a wildcard, compares unequal to any
    // value and keeps its number.
    if (default_port(protocol) == value) {
        return std::string();
    }
    return std::to_string(value);
}

// Percent-encodes what the URL parser would encode in this component, so
// literal text compares with a parsed URL's serialisation.
std::string encode(std::string_view text, std::string_view extra) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Covers controls, the space, DEL, all non-ASCII bytes and the component's own extra
        // characters. The star is in none of the sets passed in, so wildcards survive, and neither
        // is the percent sign, so existing escapes are not encoded twice.
        const bool encode_it = b <= 0x20 || b >= 0x7f || extra.find(c) != std::string_view::npos;
        if (encode_it) {
            out += '%';
            // The high four bits give the first digit and the low four the second, so a space,
            // 0x20, becomes "%20".
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

bool has_dot_segment(std::string_view path) {
    std::size_t start = 0;
    // The bound includes path.size() so that the text after a final slash is examined as well. In
    // "/a/.." the segments are "", "a" and "..", and the last one is found.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const auto segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The members are views into the constructor text, which must outlive them. An absent search or
// hash is nullopt, distinct from one that is present but empty.
struct Pieces {
    std::string_view protocol;
    bool has_authority = false;
    std::string_view authority;
    std::string_view pathname;
    std::optional<std::string_view> search;
    std::optional<std::string_view> hash;
};

support::Expected<Pieces> split(std::string_view text) {
    Pieces pieces;
    const auto colon = text.find(':');
    const auto first_delimiter = text.find_first_of("/?#");
    // A missing delimiter is npos, the largest value, so a colon on its own is enough. In "/a:1"
    // the slash comes first, so the text has no protocol.
    if (colon == std::string_view::npos || colon > first_delimiter) {
        return support::unexpected("no protocol");
    }
    pieces.protocol = text.substr(0, colon);
    std::string_view rest = text.substr(colon + 1);
    // The hash is cut off before the query is looked for, so a question mark after "#" belongs to
    // the hash and does not start a query.
    const auto hash_at = rest.find('#');
    if (hash_at != std::string_view::npos) {
        pieces.hash = rest.substr(hash_at + 1);
        rest = rest.substr(0, hash_at);
    }
    const auto search_at = rest.find('?');
    if (search_at != std::string_view::npos) {
        pieces.search = rest.substr(search_at + 1);
        rest = rest.substr(0, search_at);
        if (pieces.search->find('?') != std::string_view::npos) {
            return support::unexpected("modifiers are not supported");
        }
    }
    const bool slashes = rest.starts_with("//");
    // A special scheme has an authority even without slashes: "https:*.example.com" yields the
    // authority "*.example.com". By contrast "data:*" has none, its "*" becomes the pathname, and
    // the host stays unconstrained.
    if (slashes || protocol_is_special(pieces.protocol)) {
        if (slashes) {
            rest.remove_prefix(2);
        }
        pieces.has_authority = true;
        const auto path_at = rest.find('/');
        pieces.authority = rest.substr(0, path_at);
        rest = path_at == std::string_view::npos ? std::string_view() : rest.substr(path_at);
    }
    pieces.pathname = rest;
    return pieces;
}

// Expects out.protocol to be canonical already, because canonical_port compares the port with that
// protocol's default.
support::Expected<void> fill_authority(std::string_view authority, Components& out) {
    const auto at = authority.find('@');
    if (at != std::string_view::npos) {
        const auto userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        if (authority.find('@') != std::string_view::npos) {
            return support::unexpected("more than one '@'");
        }
        const auto colon = userinfo.find(':');
        // Without a colon the whole user part is the name, and the password keeps its "*" default.
        // "user:123@host" sets them to "user" and "123".
        out.username = encode(userinfo.substr(0, colon), "\"#<>?`{}/:;=@[\\]^|");
        if (colon != std::string_view::npos) {
            out.password = encode(userinfo.substr(colon + 1), "\"#<>?`{}/:;=@[\\]^|");
        }
    }
    std::size_t host_end = authority.find(':');
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return support::unexpected("unclosed IPv6 address");
        }
        // Colons inside the brackets belong to the address, so the search resumes at the closing
        // one: "[::1]:8080" splits into "[::1]" and "8080".
        host_end = authority.find(':', close);
    }
    auto hostname = canonical_hostname(authority.substr(0, host_end));
    if (!hostname) {
        return support::unexpected(hostname.error());
    }
    out.hostname = std::move(*hostname);
    // A hostname without a port admits only the scheme's default port.
    const auto port_text =
        host_end == std::string_view::npos ? std::string_view() : authority.substr(host_end + 1);
    auto port = canonical_port(port_text, out.protocol);
    if (!port) {
        return support::unexpected(port.error());
    }
    out.port = std::move(*port);
    return {};
}

// Makes a bare "?" or "#" with nothing behind it mean the same as leaving it out: any query or
// hash is accepted.
std::string wildcard_if_empty(std::string text) {
    return text.empty() ? std::string(kWildcard) : text;
}

}  // namespace

Result parse_constructor_string(std::string_view text) {
    if (auto problem = unsupported_syntax(text)) {
        return support::unexpected(std::move(*problem));
    }
    auto pieces = split(text);
    if (!pieces) {
        return support::unexpected(pieces.error());
    }
    Components out{.protocol = "*",
                   .username = "*",
                   .password = "*",
                   .hostname = "*",
                   .port = "*",
                   .pathname = "*",
                   .search = "*",
                   .hash = "*"};
    auto protocol = canonical_protocol(pieces->protocol);
    if (!protocol) {
        return support::unexpected(protocol.error());
    }
    out.protocol = std::move(*protocol);
    if (pieces->has_authority) {
        if (auto filled = fill_authority(pieces->authority, out); !filled) {
            return support::unexpected(filled.error());
        }
    }
    // URL parsing resolves dot segments away, so a pattern that kept them literally could not
    // match the resulting path.
    if (has_dot_segment(pieces->pathname)) {
        return support::unexpected("dot segments in the path are not supported");
    }
    if (!pieces->pathname.empty() && pieces->pathname != "/") {
        out.pathname = encode(pieces->pathname, "\"#<>?`{}");
    }
    if (pieces->search) {
        // Special schemes encode the apostrophe in the query as well, so "'" becomes "%27" under
        // https and stays as it is under other schemes.
        const auto query_set = protocol_is_special(out.protocol) ? "\"#<>'" : "\"#<>";
        out.search = wildcard_if_empty(encode(*pieces->search, query_set));
    }
    if (pieces->hash) {
        out.hash = wildcard_if_empty(encode(*pieces->hash, "\"<>`"));
    }
    return out;
}

}  // namespace vitrine::acl::detail
