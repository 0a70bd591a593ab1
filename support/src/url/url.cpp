// The Url value: the getters as slices of the serialisation.
#include "support/url.hpp"

#include "url_parts.hpp"

namespace support {

// Switches on the length first, so a scheme is compared with at most two names. The comparison is
// case-sensitive, hence the need for lower case. Any other scheme, the empty one included, gets
// the defaults: not special, not file, port -1.
url_detail::SchemeFacts url_detail::scheme_facts(std::string_view scheme) {
    switch (scheme.size()) {
        case 2:
            if (scheme == "ws") {
                return {true, false, 80};
            }
            break;
        case 3:
            if (scheme == "wss") {
                return {true, false, 443};
            }
            if (scheme == "ftp") {
                return {true, false, 21};
            }
            break;
        case 4:
            if (scheme == "http") {
                return {true, false, 80};
            }
            if (scheme == "file") {
                return {true, true, -1};
            }
            break;
        case 5:
            if (scheme == "https") {
                return {true, false, 443};
            }
            break;
        default:
            break;
    }
    return {};
}

// Special schemes other than file give scheme, host and any port held in the record; the rest give
// "null", except that a blob URL takes the origin of the URL in its path.
std::string Url::origin() const {
    const std::string_view s = scheme();
    if (s == "blob") {
        const auto inner = parse_url(path_view());
        // Admitting just http and https here also bounds the recursion to one level: a blob inside
        // a blob gives "null".
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
            return inner->origin();
        }
        return "null";
    }
    if (!r_.special || s == "file") {
        return "null";
    }
    std::string out(s);
    out += "://";
    out += host_view();
    // A negative port means there is none to write, while port 0 would still be written as ":0".
    if (r_.port >= 0) {
        out.push_back(':');
        out += std::to_string(r_.port);
    }
    return out;
}

std::string Url::username() const {
    return r_.href.substr(r_.username_start, r_.username_end - r_.username_start);
}

std::string Url::password() const {
    // The one byte at username_end separates the two parts and is left out: with username_end 8
    // and password_end 11, this takes 2 bytes from offset 9.
    return has_password()
               ? r_.href.substr(r_.username_end + 1, r_.password_end - r_.username_end - 1)
               : std::string();
}

// The view points into this Url's own href, so it must not outlive the Url or a change to it;
// hostname() and url_host() return copies instead.
std::string_view Url::host_view() const {
    return std::string_view(r_.href).substr(r_.host_start, r_.host_end - r_.host_start);
}

std::string Url::hostname() const {
    return std::string(host_view());
}

std::string Url::host() const {
    std::string out(host_view());
    if (r_.port >= 0) {
        out.push_back(':');
        out += std::to_string(r_.port);
    }
    return out;
}

std::string Url::port() const {
    return r_.port >= 0 ? std::to_string(r_.port) : std::string();
}

std::optional<std::uint16_t> Url::port_number() const {
    if (r_.port < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(r_.port);
}

std::string_view Url::path_view() const {
    // The path runs to whichever comes first: query, fragment or the end of href. The query is
    // tested first because it precedes the fragment.
    const std::uint32_t end = has_query()      ? r_.query_start
                              : has_fragment() ? r_.fragment_start
                                               : static_cast<std::uint32_t>(r_.href.size());
    return std::string_view(r_.href).substr(r_.path_start, end - r_.path_start);
}

std::string Url::pathname() const {
    return std::string(path_view());
}

std::string_view Url::query_view() const {
    if (!has_query()) {
        return {};
    }
    const std::uint32_t end =
        has_fragment() ? r_.fragment_start : static_cast<std::uint32_t>(r_.href.size());
    // Skips the byte at query_start, the '?': with query_start 20 and the end at 25, the result is
    // the 4 bytes from offset 21.
    return std::string_view(r_.href).substr(r_.query_start + 1, end - r_.query_start - 1);
}

std::string_view Url::fragment_view() const {
    if (!has_fragment()) {
        return {};
    }
    return std::string_view(r_.href).substr(r_.fragment_start + 1);
}

std::string Url::search() const {
    const std::string_view query = query_view();
    // An absent query and an empty one both give an empty string here, so a bare "?" is dropped;
    // has_query() tells the two apart.
    return query.empty() ? std::string() : std::string("?").append(query);
}

std::string Url::hash() const {
    const std::string_view fragment = fragment_view();
    return fragment.empty() ? std::string() : std::string("#").append(fragment);
}

std::string url_host(const Url& url) {
    return std::string(url.host_view());
}

}  // namespace support
