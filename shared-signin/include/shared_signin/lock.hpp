#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "shared_signin/directory.hpp"
#include "support/expected.hpp"

namespace orvan::signin {

inline constexpr std::chrono::milliseconds LOCK_RETRY_DELAY{40};
inline constexpr std::chrono::seconds LOCK_STALE_AFTER{20};
inline constexpr char kDeviceLockName[] = "device.lock";

// Why the device lock was not taken. Callers report both kinds as "busy".
struct LockError {
    enum class Kind { Busy, Io };
    Kind kind;
    std::string text;  // for Io
};

// A held device lock: the existence of "device.lock" in the sign-in
// directory. Released (the file removed) by release() or when dropped.
class DeviceLock {
  public:
    DeviceLock(PrivateDir dir, std::filesystem::path path);
    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock() { release(); }

    const std::filesystem::path& path() const { return path_; }
    bool held() const { return held_; }
    // Removes the lock file once; later calls do nothing.
    void release();

  private:
    std::optional<PrivateDir> dir_;
    std::filesystem::path path_;
    bool held_ = false;
};

// Creates the lock file exclusively, retrying every 40 ms for up to `wait`;
// a file whose modification time is more than 20 s old is removed as
// abandoned. A wait of zero still makes one attempt.
support::Expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                             std::chrono::milliseconds wait);

}  // namespace orvan::signin
