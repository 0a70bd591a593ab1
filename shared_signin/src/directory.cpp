/*
 * Chooses the sign-in directory from the environment and opens it as a descriptor that has passed
 * ownership and permission checks. The path choice touches no directory; creation happens in the
 * open step, and only on request. Later work should go through the returned descriptor, because
 * the checks apply to that open directory and not to whatever the path names afterwards.
 */
#include "shared_signin/directory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "support/env.hpp"
#include "support/text/utf8.hpp"

namespace orvan::shared_signin {
namespace {

// A value that is not UTF-8 is treated as if the variable were unset.
std::optional<std::string> read_unicode_env(std::string_view name) {
    auto value = support::read_env_var(name);
    if (value && !support::text::is_valid_utf8(*value)) {
        return std::nullopt;
    }
    return value;
}

std::filesystem::path non_empty_env_path(std::string_view name) {
    auto value = support::read_env_var(name);
    return value && !value->empty() ? std::filesystem::path(*value) : std::filesystem::path();
}

std::string errno_text(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// "a/b/", "a/b//" and "a/b/." name "a/b": without this the last component would be
// taken for an empty name, made by its parent's step with the umask's mode,
// and then refused as not private.
std::filesystem::path without_trailing_separators(std::filesystem::path dir) {
    // The has_relative_path test ends the loop at "/", whose parent is "/" again and would
    // otherwise repeat forever.
    while (dir.has_relative_path() && (dir.filename().empty() || dir.filename() == ".")) {
        dir = dir.parent_path();
    }
    return dir;
}

// mkdir -p, the last component private.
support::Expected<void> create_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.has_parent_path()) {
        std::filesystem::create_directories(dir.parent_path(), ec);
        if (ec) {
            return support::unexpected("cannot create " + dir.parent_path().string() + ": " +
                                       ec.message());
        }
    }
    // mkdir sets the mode at creation, so the directory is at no moment open to others. EEXIST
    // says nothing about what is there or who owns it; check_private judges that after the open.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return support::unexpected(errno_text("cannot create the sign-in directory"));
    }
    return {};
}

// Another user who could create, replace or write into the directory could
// plant links, truncate our files or sign our shells out.
support::Expected<void> check_private(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return support::unexpected(errno_text("cannot inspect the sign-in directory"));
    }
    if (!S_ISDIR(st.st_mode)) {
        return support::unexpected("the sign-in directory is not a directory");
    }
    if (st.st_uid != ::geteuid()) {
        return support::unexpected("the sign-in directory belongs to another user");
    }
    // Only write access is refused: mode 0755 passes, 0775 does not.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return support::unexpected("the sign-in directory is writable by others");
    }
    return {};
}

}  // namespace

// Each byte is mixed in by XOR and then a multiplication that wraps at 32 bits. The result becomes
// part of the directory name, so processes that compute it differently would no longer meet in the
// same directory.
std::uint32_t signin_name_hash(std::string_view bytes) {
    std::uint32_t h = 0x84222325u;
    for (const char c : bytes) {
        // Without the cast, a byte above 0x7F could be sign-extended and flip the upper 24 bits as
        // well.
        h ^= static_cast<unsigned char>(c);
        h *= 0x1b3u;
    }
    return h;
}

// An explicit directory is used exactly as given, with no hashed name added. Otherwise the base is
// the runtime directory, then the system's temporary one, then /tmp, and the hash of HOME usually
// keeps different homes apart under a shared base.
std::filesystem::path signin_dir() {
    if (auto explicit_dir = non_empty_env_path("ORVAN_SIGNIN_DIR"); !explicit_dir.empty()) {
        return explicit_dir;
    }
    std::filesystem::path base = non_empty_env_path("XDG_RUNTIME_DIR");
    if (base.empty()) {
        std::error_code ec;
        base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            base = "/tmp";
        }
    }
    const auto home = read_unicode_env("HOME");
    // The prefix takes 13 characters, the hash 8 and the terminator 1, so 22 of the 32 bytes are
    // used.
    char name[32];
    std::snprintf(name, sizeof name, "orvan-signin-%08x", signin_name_hash(home ? *home : ""));
    return base / name;
}

PrivateDir& PrivateDir::operator=(PrivateDir&& other) noexcept {
    // A self-move would otherwise close the descriptor and then lose it.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

PrivateDir::~PrivateDir() {
    if (fd_ >= 0)
        ::close(fd_);
}

support::Expected<PrivateDir> open_private_dir(const std::filesystem::path& given, bool create) {
    const std::filesystem::path dir = without_trailing_separators(given);
    if (dir.empty()) {
        return support::unexpected("no sign-in directory");
    }
    if (create) {
        if (auto made = create_private_dir(dir); !made) {
            return support::unexpected(made.error());
        }
    }
    // O_NOFOLLOW refuses a symbolic link as the last component only; links earlier in the path are
    // still followed.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return support::unexpected(errno_text("cannot open the sign-in directory"));
    }
    // Takes ownership before the check, so a refused directory is closed on return.
    PrivateDir opened(fd);
    if (auto checked = check_private(fd); !checked) {
        return support::unexpected(checked.error());
    }
    return opened;
}

}  // namespace orvan::shared_signin
