#include "signin/signout_check.hpp"

#include "shared_signin/log.hpp"
#include "support/url.hpp"

namespace orvan {

bool check_signed_out_elsewhere(SignoutView& view, const std::string& start_address,
                                std::int64_t marker, std::atomic<std::int64_t>& last) {
    // A load and a separate store: two checks at once may both act on one
    // marker, which only clears and reloads the page twice.
    if (marker > last.load()) {
        last.store(marker);
        signin::log_signin(
            "signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
        (void)view.clear_browsing_data();
        if (const auto start = support::parse_url(start_address)) {
            return view.navigate(start->href());
        }
    }
    return view.reports_current_url();
}

}  // namespace orvan
