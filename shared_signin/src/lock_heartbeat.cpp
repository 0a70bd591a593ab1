#include "lock_heartbeat.hpp"

#include <sys/stat.h>

namespace orvan::shared_signin {

LockHeartbeat::LockHeartbeat(int lock_fd, std::chrono::milliseconds period)
    : thread_([this, lock_fd, period] { run(lock_fd, period); }) {}

LockHeartbeat::~LockHeartbeat() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_signal_.notify_one();
    thread_.join();
}

void LockHeartbeat::run(int lock_fd, std::chrono::milliseconds period) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_signal_.wait_for(lock, period, [this] { return stopping_; })) {
        // A failed refresh only lets the file age; nothing else depends on it.
        (void)::futimens(lock_fd, nullptr);
    }
}

}  // namespace orvan::shared_signin
