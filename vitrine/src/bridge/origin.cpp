/*
 * Judges a URL local by its scheme alone; text that does not parse is not local.
 */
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

}  // namespace vitrine::detail
