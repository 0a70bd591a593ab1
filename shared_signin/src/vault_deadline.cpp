#include "vault_deadline.hpp"

namespace orvan::shared_signin::glib {

CallDeadline::CallDeadline(std::chrono::milliseconds limit) : cancellable_(g_cancellable_new()) {
    watchdog_ = std::thread([this, limit] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
            g_cancellable_cancel(cancellable_.get());
        }
    });
}

CallDeadline::~CallDeadline() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    ended_.notify_one();
    watchdog_.join();
}

}  // namespace orvan::shared_signin::glib
