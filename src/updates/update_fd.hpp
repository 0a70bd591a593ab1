#pragma once

#include <unistd.h>

#include <utility>

namespace orvan {

// Owns one file descriptor of the update files; -1 holds none.
class UpdateFd {
  public:
    UpdateFd() = default;
    explicit UpdateFd(int fd) : fd_(fd) {}
    UpdateFd(UpdateFd&& other) noexcept : fd_(other.release()) {}
    UpdateFd& operator=(UpdateFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UpdateFd(const UpdateFd&) = delete;
    UpdateFd& operator=(const UpdateFd&) = delete;
    ~UpdateFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

}  // namespace orvan
