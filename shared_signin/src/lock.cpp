#include "shared_signin/lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "lock_heartbeat.hpp"

namespace orvan::shared_signin {
namespace {

// How long a release tries for the removers' lock before it removes its own
// file without it (a remover is in its few system calls, or frozen).
constexpr std::chrono::milliseconds kReleaseGuardWait{1000};
constexpr std::chrono::milliseconds kReleaseGuardRetry{2};

enum class Attempt { Taken, Exists, Failed };

Attempt try_create(int dir_fd, int& lock_fd, std::string& error) {
    const int fd = ::openat(dir_fd, kDeviceLockName,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            return Attempt::Exists;
        }
        error = std::string("cannot create the device lock: ") + std::strerror(errno);
        return Attempt::Failed;
    }
    // The lock is the file's existence; the id is only a hint for people.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
    lock_fd = fd;
    return Attempt::Taken;
}

// The advisory lock that every remover of the lock file holds around its
// look and its removal. Held on the directory, so no further file is needed.
class RemoverGuard {
  public:
    RemoverGuard(int dir_fd, bool wait) : dir_fd_(dir_fd) {
        held_ = ::flock(dir_fd_, LOCK_EX | LOCK_NB) == 0;
        const auto start = std::chrono::steady_clock::now();
        while (!held_ && wait && std::chrono::steady_clock::now() - start < kReleaseGuardWait) {
            std::this_thread::sleep_for(kReleaseGuardRetry);
            held_ = ::flock(dir_fd_, LOCK_EX | LOCK_NB) == 0;
        }
    }
    ~RemoverGuard() {
        if (held_)
            ::flock(dir_fd_, LOCK_UN);
    }
    RemoverGuard(const RemoverGuard&) = delete;
    RemoverGuard& operator=(const RemoverGuard&) = delete;
    bool held() const { return held_; }

  private:
    int dir_fd_;
    bool held_ = false;
};

bool is_stale(const struct stat& st) {
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    const auto now = std::chrono::system_clock::now();
    return now >= modified && now - modified > LOCK_STALE_AFTER;
}

// True when the existing lock file was abandoned and could be removed. While
// the guard is held no other remover can act, so the file looked at is the
// file removed. A guard held elsewhere means another taker is judging the
// same file: this one waits like for a live lock.
bool remove_if_stale(int dir_fd) {
    const RemoverGuard guard(dir_fd, false);
    if (!guard.held()) {
        return false;
    }
    struct stat st {};
    if (::fstatat(dir_fd, kDeviceLockName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !is_stale(st)) {
        return false;
    }
    return ::unlinkat(dir_fd, kDeviceLockName, 0) == 0;
}

// The new lock, or its file given up again when its refresh cannot start: a
// lock that would go stale under a live holder is not a lock.
support::Expected<DeviceLock, LockError> hold(PrivateDir dir, std::filesystem::path path,
                                              int lock_fd) {
    std::unique_ptr<LockHeartbeat> heartbeat;
    try {
        heartbeat = std::make_unique<LockHeartbeat>(lock_fd, LOCK_REFRESH_PERIOD);
    } catch (const std::system_error& error) {
        ::unlinkat(dir.fd(), kDeviceLockName, 0);
        ::close(lock_fd);
        return support::unexpected(LockError{
            LockError::Kind::Io, std::string("cannot refresh the device lock: ") + error.what()});
    }
    return DeviceLock(std::move(dir), std::move(path), lock_fd, std::move(heartbeat));
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the lock file only while it is still the one `lock_fd` created.
void remove_own_file(int dir_fd, int lock_fd) {
    const RemoverGuard guard(dir_fd, true);
    struct stat own {};
    struct stat at_path {};
    if (::fstat(lock_fd, &own) == 0 &&
        ::fstatat(dir_fd, kDeviceLockName, &at_path, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(own, at_path)) {
        ::unlinkat(dir_fd, kDeviceLockName, 0);
    }
}

}  // namespace

DeviceLock::DeviceLock(PrivateDir dir, std::filesystem::path path, int lock_fd,
                       std::unique_ptr<LockHeartbeat> heartbeat)
    : dir_(std::move(dir)),
      path_(std::move(path)),
      lock_fd_(lock_fd),
      heartbeat_(std::move(heartbeat)),
      held_(true) {}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : dir_(std::move(other.dir_)),
      path_(std::move(other.path_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      heartbeat_(std::move(other.heartbeat_)),
      held_(std::exchange(other.held_, false)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
    if (this != &other) {
        release();
        dir_ = std::move(other.dir_);
        path_ = std::move(other.path_);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        heartbeat_ = std::move(other.heartbeat_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

DeviceLock::~DeviceLock() {
    release();
}

void DeviceLock::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    heartbeat_.reset();  // no refresh after the file is gone
    if (dir_ && lock_fd_ >= 0) {
        remove_own_file(dir_->fd(), lock_fd_);
    }
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
}

support::Expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                             std::chrono::milliseconds wait) {
    auto opened = open_private_dir(dir, true);
    if (!opened) {
        return support::unexpected(LockError{LockError::Kind::Io, opened.error()});
    }
    PrivateDir private_dir = std::move(opened.value());
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::string error;
        int lock_fd = -1;
        switch (try_create(private_dir.fd(), lock_fd, error)) {
            case Attempt::Taken:
                return hold(std::move(private_dir), dir / kDeviceLockName, lock_fd);
            case Attempt::Failed:
                return support::unexpected(LockError{LockError::Kind::Io, std::move(error)});
            case Attempt::Exists:
                break;
        }
        if (remove_if_stale(private_dir.fd())) {
            continue;
        }
        if (std::chrono::steady_clock::now() - start >= wait) {
            return support::unexpected(LockError{LockError::Kind::Busy, {}});
        }
        std::this_thread::sleep_for(LOCK_RETRY_DELAY);
    }
}

}  // namespace orvan::shared_signin
