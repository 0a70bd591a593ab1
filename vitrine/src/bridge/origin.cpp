#include "bridge/origin.hpp"

#include "support/url.hpp"

namespace vitrine::detail {

bool is_local_url(std::string_view url) {
    auto parsed = support::parse_url(url);
    return parsed && parsed->scheme() == kAssetScheme;
}

std::optional<std::string> document_origin(std::string_view url) {
    auto parsed = support::parse_url(url);
    if (!parsed) {
        return std::nullopt;
    }
    if (parsed->scheme() == kAssetScheme) {
        // The URL standard gives a non-special scheme an opaque origin, but
        // WebKit reports scheme and host for documents of our own scheme.
        if (!parsed->has_host() || parsed->host_view().empty()) {
            return std::nullopt;
        }
        return std::string(kAssetScheme) + "://" + std::string(parsed->host_view());
    }
    if (parsed->scheme() != "http" && parsed->scheme() != "https") {
        return std::nullopt;
    }
    return parsed->origin();
}

}  // namespace vitrine::detail
