#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "shared_signin/directory.hpp"
#include "support/expected.hpp"

namespace orvan::shared_signin {

inline constexpr std::chrono::milliseconds LOCK_RETRY_DELAY{40};
inline constexpr std::chrono::seconds LOCK_STALE_AFTER{20};
// How often a holder refreshes its lock file's time: well inside the stale
// age, so that only a dead (or frozen) holder's file grows old.
inline constexpr std::chrono::seconds LOCK_REFRESH_PERIOD{5};
inline constexpr char kDeviceLockName[] = "device.lock";

// Why the device lock was not taken. Callers report both kinds as "busy".
struct LockError {
    enum class Kind { Busy, Io };
    Kind kind;
    std::string text;  // for Io
};

class LockHeartbeat;

// A held device lock: the existence of "device.lock" in the sign-in
// directory. While held, its modification time is refreshed every
// LOCK_REFRESH_PERIOD. Released (the file removed, if it is still the one
// this holder made) by release() or when dropped.
class DeviceLock {
  public:
    DeviceLock(PrivateDir dir, std::filesystem::path path, int lock_fd,
               std::unique_ptr<LockHeartbeat> heartbeat);
    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock();

    const std::filesystem::path& path() const { return path_; }
    bool held() const { return held_; }
    // Removes the lock file once; later calls do nothing. A file that
    // another process put at the path (after judging this holder's stale)
    // is left alone.
    void release();

  private:
    std::optional<PrivateDir> dir_;
    std::filesystem::path path_;
    int lock_fd_ = -1;  // the file this holder created, for its identity and time
    std::unique_ptr<LockHeartbeat> heartbeat_;
    bool held_ = false;
};

// Creates the lock file exclusively, retrying every 40 ms for up to `wait`;
// a file whose modification time is more than 20 s old is removed as
// abandoned. Judging and removing a stale file happen under an advisory
// lock on the directory that every remover takes, so the file removed is
// always the one judged stale, never a new holder's. A wait of zero still
// makes one attempt.
support::Expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                             std::chrono::milliseconds wait);

}  // namespace orvan::shared_signin
