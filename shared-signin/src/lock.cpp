/*
 * Implements a lock between processes as a file that exists while the lock is held. Acquiring
 * loops over an exclusive create, a staleness check and a short sleep until the file is created,
 * an error occurs or the wait runs out. The resulting object owns the directory handle, through
 * which the file is removed again on release.
 */
#include "shared_signin/lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace orvan::signin {
namespace {

enum class Attempt { Taken, Exists, Failed };

Attempt try_create(int dir_fd, std::string& error) {
    // O_CREAT with O_EXCL makes the check and the creation one atomic step, so of two processes
    // trying at once only one succeeds.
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
    // A failed write is ignored, because the lock is already taken at this point.
    [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
    ::close(fd);
    return Attempt::Taken;
}

// True when the existing lock file was abandoned and could be removed.
bool remove_if_stale(int dir_fd) {
    struct stat st {};
    // The holder may have removed the file since the create attempt; the caller then simply tries
    // again.
    if (::fstatat(dir_fd, kDeviceLockName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    const auto now = std::chrono::system_clock::now();
    // A modification time in the future counts as fresh, and so does an age of exactly 20 s.
    if (now < modified || now - modified <= LOCK_STALE_AFTER) {
        return false;
    }
    return ::unlinkat(dir_fd, kDeviceLockName, 0) == 0;
}

}  // namespace

DeviceLock::DeviceLock(PrivateDir dir, std::filesystem::path path)
    : dir_(std::move(dir)), path_(std::move(path)), held_(true) {}

// The source is marked as not held, so its destructor leaves the file in place.
DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : dir_(std::move(other.dir_)),
      path_(std::move(other.path_)),
      held_(std::exchange(other.held_, false)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far must go first, while dir_ still refers to its directory.
        release();
        dir_ = std::move(other.dir_);
        path_ = std::move(other.path_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void DeviceLock::release() {
    if (!held_) {
        return;
    }
    held_ = false;
    if (dir_) {
        ::unlinkat(dir_->fd(), kDeviceLockName, 0);
    }
}

support::Expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                             std::chrono::milliseconds wait) {
    auto opened = open_private_dir(dir, true);
    if (!opened) {
        return support::unexpected(LockError{LockError::Kind::Io, opened.error()});
    }
    PrivateDir private_dir = std::move(opened.value());
    // The wait is measured on the steady clock, so setting the system time does not stretch or cut
    // it; file ages need the system clock.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::string error;
        switch (try_create(private_dir.fd(), error)) {
            case Attempt::Taken:
                return DeviceLock(std::move(private_dir), dir / kDeviceLockName);
            case Attempt::Failed:
                return support::unexpected(LockError{LockError::Kind::Io, std::move(error)});
            case Attempt::Exists:
                break;
        }
        // After a removal the next attempt follows at once, with no sleep and no look at the
        // deadline.
        if (remove_if_stale(private_dir.fd())) {
            continue;
        }
        // Checked only after an attempt: with a wait of 100 ms, tries fall at about 0, 40, 80 and
        // 120 ms, and the last one reports Busy.
        if (std::chrono::steady_clock::now() - start >= wait) {
            return support::unexpected(LockError{LockError::Kind::Busy, {}});
        }
        std::this_thread::sleep_for(LOCK_RETRY_DELAY);
    }
}

}  // namespace orvan::signin
