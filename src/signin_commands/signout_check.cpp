#include "signin_commands/signout_check.hpp"

#include "shared_signin/log.hpp"
#include "support/url.hpp"

namespace orvan {

namespace {

// Moves `last` on to `marker` if it is newer. The watcher thread and the focus
// hook check at the same time: only the one that moves it acts, and an older
// marker never replaces a newer one (which would make the newer one act again).
bool claim_newer_marker(std::int64_t marker, std::atomic<std::int64_t>& last) {
    std::int64_t seen = last.load();
    while (marker > seen) {
        if (last.compare_exchange_weak(seen, marker)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool check_signed_out_elsewhere(SignoutView& view, const std::string& start_address,
                                std::int64_t marker, std::atomic<std::int64_t>& last) {
    if (claim_newer_marker(marker, last)) {
        shared_signin::log_signin(
            "signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
        (void)view.clear_browsing_data();
        if (const auto start = support::parse_url(start_address)) {
            return view.navigate(start->href());
        }
    }
    return view.reports_current_url();
}

}  // namespace orvan
