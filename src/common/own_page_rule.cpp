#include "common/own_page.hpp"
#include "support/url.hpp"

namespace orvan {

bool is_own_page_at(std::string_view window_label, std::string_view current_url,
                    std::string_view start_url) {
    const std::optional<support::Url> start = support::parse_url(start_url);
    if (!start) {
        return false;
    }
    const std::optional<support::Url> current = support::parse_url(current_url);
    if (!current || current->scheme() != "https") {
        return false;
    }
    if (current->has_host() != start->has_host() ||
        support::url_host(*current) != support::url_host(*start)) {
        return false;
    }
    return window_label == kMainWindowLabel;
}

}  // namespace orvan
