#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "support/expected.hpp"

namespace orvan::shared_signin {

// 32-bit FNV-1a variant with start value 0x84222325 and multiplier 0x1b3.
std::uint32_t signin_name_hash(std::string_view bytes);

// ORVAN_SIGNIN_DIR when set and not empty; otherwise XDG_RUNTIME_DIR (or the
// temporary directory) joined with "orvan-signin-" and the hash of HOME.
// Computed afresh at every call; not created.
std::filesystem::path signin_dir();

// An open descriptor on a sign-in directory that is a real directory (not a
// link), owned by this user and writable by nobody else. Closed on drop.
class PrivateDir {
  public:
    explicit PrivateDir(int fd) : fd_(fd) {}
    PrivateDir(PrivateDir&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    PrivateDir& operator=(PrivateDir&& other) noexcept;
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;
    ~PrivateDir();

    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// Opens `dir` after the checks above; with `create`, first makes it (mode
// 0700) and its missing parents. An error text when it cannot be used.
support::Expected<PrivateDir> open_private_dir(const std::filesystem::path& dir, bool create);

}  // namespace orvan::shared_signin
