// The Url value: serialising the parts once, and the getters as slices.
#include "support/url.hpp"

#include "url_parts.hpp"

namespace support {

int url_detail::default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") {
        return 80;
    }
    if (scheme == "https" || scheme == "wss") {
        return 443;
    }
    if (scheme == "ftp") {
        return 21;
    }
    return -1;
}

class UrlBuilder {
  public:
    static Url build(const url_detail::UrlParts& parts);
};

Url UrlBuilder::build(const url_detail::UrlParts& parts) {
    Url url;
    std::string& out = url.href_;
    out.reserve(parts.scheme.size() + parts.username.size() + parts.password.size() +
                parts.host.size() + parts.path.size() + parts.query.size() + parts.fragment.size() +
                16);
    out += parts.scheme;
    url.scheme_end_ = static_cast<std::uint32_t>(out.size());
    out.push_back(':');
    if (parts.host_kind != HostKind::None) {
        out += "//";
    }
    url.username_start_ = static_cast<std::uint32_t>(out.size());
    const bool credentials = !parts.username.empty() || !parts.password.empty();
    if (credentials) {
        out += parts.username;
    }
    url.username_end_ = static_cast<std::uint32_t>(out.size());
    if (!parts.password.empty()) {
        out.push_back(':');
        out += parts.password;
    }
    url.password_end_ = static_cast<std::uint32_t>(out.size());
    if (credentials) {
        out.push_back('@');
    }
    url.host_start_ = static_cast<std::uint32_t>(out.size());
    out += parts.host;
    url.host_end_ = static_cast<std::uint32_t>(out.size());
    if (parts.port >= 0) {
        out.push_back(':');
        out += std::to_string(parts.port);
    }
    // Without a host, a path starting with an empty segment would read back
    // as "//host"; "/." keeps it a path.
    if (parts.host_kind == HostKind::None && !parts.opaque_path && parts.path.size() > 1 &&
        parts.path[0] == '/' && parts.path[1] == '/') {
        out += "/.";
    }
    url.path_start_ = static_cast<std::uint32_t>(out.size());
    out += parts.path;
    if (parts.has_query) {
        url.query_start_ = static_cast<std::uint32_t>(out.size());
        out.push_back('?');
        out += parts.query;
    }
    if (parts.has_fragment) {
        url.fragment_start_ = static_cast<std::uint32_t>(out.size());
        out.push_back('#');
        out += parts.fragment;
    }
    url.port_ = parts.port;
    url.host_kind_ = parts.host_kind;
    url.special_ = parts.special;
    url.opaque_path_ = parts.opaque_path;
    return url;
}

namespace url_detail {
Url build_url(const UrlParts& parts) {
    return UrlBuilder::build(parts);
}
}  // namespace url_detail

std::string Url::origin() const {
    const std::string_view s = scheme();
    if (s == "blob") {
        const auto inner = parse_url(path_view());
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
            return inner->origin();
        }
        return "null";
    }
    if (!special_ || s == "file") {
        return "null";
    }
    std::string out(s);
    out += "://";
    out += host_view();
    if (port_ >= 0) {
        out.push_back(':');
        out += std::to_string(port_);
    }
    return out;
}

std::string Url::username() const {
    return href_.substr(username_start_, username_end_ - username_start_);
}

std::string Url::password() const {
    return has_password() ? href_.substr(username_end_ + 1, password_end_ - username_end_ - 1)
                          : std::string();
}

std::string_view Url::host_view() const {
    return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::string Url::hostname() const {
    return std::string(host_view());
}

std::string Url::host() const {
    std::string out(host_view());
    if (port_ >= 0) {
        out.push_back(':');
        out += std::to_string(port_);
    }
    return out;
}

std::string Url::port() const {
    return port_ >= 0 ? std::to_string(port_) : std::string();
}

std::optional<std::uint16_t> Url::port_number() const {
    if (port_ < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port_);
}

std::string_view Url::path_view() const {
    const std::uint32_t end = has_query()      ? query_start_
                              : has_fragment() ? fragment_start_
                                               : static_cast<std::uint32_t>(href_.size());
    return std::string_view(href_).substr(path_start_, end - path_start_);
}

std::string Url::pathname() const {
    return std::string(path_view());
}

std::string_view Url::query_view() const {
    if (!has_query()) {
        return {};
    }
    const std::uint32_t end =
        has_fragment() ? fragment_start_ : static_cast<std::uint32_t>(href_.size());
    return std::string_view(href_).substr(query_start_ + 1, end - query_start_ - 1);
}

std::string_view Url::fragment_view() const {
    if (!has_fragment()) {
        return {};
    }
    return std::string_view(href_).substr(fragment_start_ + 1);
}

std::string Url::search() const {
    const std::string_view query = query_view();
    return query.empty() ? std::string() : "?" + std::string(query);
}

std::string Url::hash() const {
    const std::string_view fragment = fragment_view();
    return fragment.empty() ? std::string() : "#" + std::string(fragment);
}

std::string url_host(const Url& url) {
    return std::string(url.host_view());
}

}  // namespace support
