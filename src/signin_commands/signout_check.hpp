#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace orvan {

// The main window's web view as the signed-out-elsewhere check uses it. Each
// operation reports whether the request could be made.
class SignoutView {
  public:
    virtual ~SignoutView() = default;
    virtual bool clear_browsing_data() = 0;
    virtual bool navigate(const std::string& url) = 0;
    // Whether the web view can still say which page it shows.
    virtual bool reports_current_url() = 0;
};

// Acts on a sign-out marker newer than `last`: remembers it, logs, clears the
// view's browsing data and sends it to `start_address` (when that parses).
// Returns whether to keep watching: the navigation's success when one was
// requested, otherwise whether the view still reports its page.
bool check_signed_out_elsewhere(SignoutView& view, const std::string& start_address,
                                std::int64_t marker, std::atomic<std::int64_t>& last);

}  // namespace orvan
