/*
 * Binds the sign-out check to a real window and runs it both from a polling thread and on focus.
 * Both routes share LAST_SIGNED_OUT_AT, so a marker handled by one is not acted on again by the
 * other.
 */
#include "signin_commands/signout_watch.hpp"

#include <thread>

#include "shared_signin/directory.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/marker.hpp"
#include "signin_commands/signout_check.hpp"
#include "vitrine/window.hpp"

namespace orvan {
namespace {

class WindowSignoutView final : public SignoutView {
  public:
    explicit WindowSignoutView(vitrine::WebView view) : view_(std::move(view)) {}

    bool clear_browsing_data() override { return bool(view_.clear_all_browsing_data()); }
    bool navigate(const std::string& url) override { return bool(view_.navigate(url)); }
    bool reports_current_url() override { return bool(view_.current_url()); }

  private:
    vitrine::WebView view_;
};

}  // namespace

bool check_signed_out_elsewhere(const vitrine::Window& main_window,
                                const std::string& start_address) {
    const std::int64_t marker = shared_signin::read_signed_out_at(shared_signin::signin_dir());
    WindowSignoutView view(main_window.webview());
    return check_signed_out_elsewhere(view, start_address, marker,
                                      shared_signin::LAST_SIGNED_OUT_AT);
}

// The thread owns its copies of the window and address, so the caller's need not outlive the
// constructor.
SignoutWatcher::SignoutWatcher(vitrine::Window main_window, std::string start_address)
    : thread_([this, main_window = std::move(main_window),
               start_address = std::move(start_address)] { watch(main_window, start_address); }) {}

SignoutWatcher::~SignoutWatcher() {
    {
        // Setting the flag under the mutex keeps it from changing between the thread's test and
        // its sleep, which would lose the wake-up and hold up the join for the rest of the period.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SignoutWatcher::watch(const vitrine::Window& main_window, const std::string& start_address) {
    do {
        // The lock ends with the loop body, before the condition runs the check, so the destructor
        // can set the flag during a check.
        std::unique_lock lock(mutex_);
        // The predicate is also tested before sleeping, so a stop requested during a check ends
        // the loop without another wait.
        if (wake_.wait_for(lock, kSignoutPollPeriod, [this] { return stopping_; })) {
            return;
        }
    } while (check_signed_out_elsewhere(main_window, start_address));
}

void focus_signout_hook(const vitrine::Window& main_window, const std::string& start_address,
                        const vitrine::WindowEvent& event) {
    if (event.kind == vitrine::WindowEventKind::FocusGained) {
        (void)check_signed_out_elsewhere(main_window, start_address);
    }
}

}  // namespace orvan
