#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "vault_glib.hpp"

namespace orvan::shared_signin::glib {

// A cancellable that cancels itself once `limit` has passed, so that a
// Secret Service that never answers (a hung daemon, a D-Bus activation that
// does not finish, a prompt nobody answers) cannot hold the caller's thread
// without bound. The watchdog ends with the object.
class CallDeadline {
  public:
    explicit CallDeadline(std::chrono::milliseconds limit);
    ~CallDeadline();
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

    GCancellable* cancellable() const { return cancellable_.get(); }
    // True when the limit cancelled the call.
    bool expired() const { return g_cancellable_is_cancelled(cancellable_.get()) != FALSE; }

  private:
    std::unique_ptr<GCancellable, ObjectDeleter> cancellable_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watchdog_;
};

}  // namespace orvan::shared_signin::glib
