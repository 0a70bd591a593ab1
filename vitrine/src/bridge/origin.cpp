#include "bridge/origin.hpp"

#include "support/url.hpp"

namespace vitrine::detail {

bool is_local_url(std::string_view url) {
    auto parsed = support::parse_url(url);
    return parsed && is_local_url(*parsed);
}

bool is_local_url(const support::Url& url) {
    return url.scheme() == kAssetScheme;
}

std::optional<std::string> document_origin(std::string_view url) {
    auto parsed = support::parse_url(url);
    if (!parsed) {
        return std::nullopt;
    }
    return document_origin(*parsed);
}

std::optional<std::string> document_origin(const support::Url& url) {
    if (url.scheme() == kAssetScheme) {
        // The URL standard gives a non-special scheme an opaque origin, but
        // WebKit reports scheme and host for documents of our own scheme.
        if (!url.has_host() || url.host_view().empty()) {
            return std::nullopt;
        }
        return std::string(kAssetScheme) + "://" + std::string(url.host_view());
    }
    if (url.scheme() != "http" && url.scheme() != "https") {
        return std::nullopt;
    }
    return url.origin();
}

}  // namespace vitrine::detail
