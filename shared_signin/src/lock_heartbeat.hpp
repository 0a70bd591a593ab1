#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvan::shared_signin {

// Keeps a held lock file's modification time fresh while its holder lives,
// so that a holder waiting on slow but allowed service replies is never
// older than the stale age; a dead holder stops refreshing and expires.
// The file is refreshed through its own descriptor: never another holder's.
class LockHeartbeat {
  public:
    LockHeartbeat(int lock_fd, std::chrono::milliseconds period);
    ~LockHeartbeat();
    LockHeartbeat(const LockHeartbeat&) = delete;
    LockHeartbeat& operator=(const LockHeartbeat&) = delete;

  private:
    void run(int lock_fd, std::chrono::milliseconds period);

    std::mutex mutex_;
    std::condition_variable stop_signal_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orvan::shared_signin
