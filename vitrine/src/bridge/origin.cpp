#include "bridge/origin.hpp"

#include <algorithm>
#include <cctype>

namespace vitrine::detail {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view default_port(std::string_view scheme) {
    if (scheme == "http") {
        return "80";
    }
    if (scheme == "https") {
        return "443";
    }
    return {};
}

}  // namespace

bool is_local_url(std::string_view url) {
    auto colon = url.find(':');
    return colon != std::string_view::npos && lower(url.substr(0, colon)) == kAssetScheme;
}

// WebKit hands us URIs it has already normalised, and location.origin comes
// from the same engine, so this only has to take the scheme, host and port
// apart; it does not have to repair arbitrary input.
std::optional<std::string> document_origin(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != kAssetScheme) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        return std::nullopt;
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    auto port_colon = authority.rfind(':');
    if (port_colon != std::string_view::npos &&
        authority.find(']', port_colon) == std::string_view::npos) {
        host = authority.substr(0, port_colon);
        port = authority.substr(port_colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    std::string origin = scheme + "://" + lower(host);
    if (!port.empty() && port != default_port(scheme)) {
        origin += ":";
        origin += port;
    }
    return origin;
}

}  // namespace vitrine::detail
