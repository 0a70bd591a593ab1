#include "updates/update_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <string>

#include "support/env.hpp"
#include "vitrine/process.hpp"

namespace orvan {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "orvan-update";
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

support::Unexpected<std::string> os_error(int error_number) {
    return support::unexpected(vitrine::process::os_error_text(error_number));
}

bool owned_and_closed_to_writers(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & kWritableByOthers) == 0;
}

// Opens the folder `name` in the open directory `parent`, refusing a link
// in its place; the checks are made on the open folder itself.
support::Expected<PrivateFolder> open_existing(int parent, std::string_view name, fs::path path) {
    const std::string entry(name);
    struct stat link_status {};
    if (::fstatat(parent, entry.c_str(), &link_status, AT_SYMLINK_NOFOLLOW) != 0) {
        return os_error(errno);
    }
    // Judged before opening too, so that another account's folder, which
    // the user may not even open, answers the same as any other.
    if (S_ISLNK(link_status.st_mode) ||
        (S_ISDIR(link_status.st_mode) && !owned_and_closed_to_writers(link_status))) {
        return support::unexpected(kFolderNotPrivate);
    }
    UpdateFd fd(::openat(parent, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        return os_error(errno);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        return os_error(errno);
    }
    if (!owned_and_closed_to_writers(status)) {
        return support::unexpected(kFolderNotPrivate);
    }
    // A folder left readable by an older run is closed now rather than
    // refused: the user owns it, and nobody else could have written to it.
    if ((status.st_mode & 07777) != S_IRWXU && ::fchmod(fd.get(), S_IRWXU) != 0) {
        return os_error(errno);
    }
    return PrivateFolder{std::move(fd), std::move(path)};
}

support::Expected<PrivateFolder> open_in(int parent, std::string_view name, fs::path path,
                                         WhenMissing missing) {
    const std::string entry(name);
    if (missing == WhenMissing::Create && ::mkdirat(parent, entry.c_str(), S_IRWXU) != 0 &&
        errno != EEXIST) {
        return os_error(errno);
    }
    return open_existing(parent, name, std::move(path));
}

// An absolute path from the environment variable `name`, or nothing.
std::optional<fs::path> absolute_env_path(const char* name) {
    const std::optional<std::string> value = support::read_env_var(name);
    if (!value || value->empty() || value->front() != '/') {
        return std::nullopt;
    }
    return fs::path(*value);
}

std::optional<fs::path> cache_home() {
    if (auto cache = absolute_env_path("XDG_CACHE_HOME")) {
        return cache;
    }
    if (auto home = absolute_env_path("HOME")) {
        return *home / ".cache";
    }
    return std::nullopt;
}

}  // namespace

support::Expected<PrivateFolder> open_private_folder(const fs::path& path, WhenMissing missing) {
    const fs::path parent_path = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const UpdateFd parent(::open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) {
        return os_error(errno);
    }
    return open_in(parent.get(), path.filename().string(), path, missing);
}

support::Expected<PrivateFolder> open_private_subfolder(const PrivateFolder& parent,
                                                        std::string_view name) {
    return open_in(parent.fd.get(), name, parent.path / name, WhenMissing::Create);
}

bool is_users_own_directory(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && owned_and_closed_to_writers(status);
}

std::optional<fs::path> update_directory() {
    if (auto tmpdir = absolute_env_path("TMPDIR"); tmpdir && is_users_own_directory(*tmpdir)) {
        return *tmpdir / kFolderName;
    }
    if (auto cache = cache_home()) {
        // The cache folder is the user's to create when it is missing yet.
        ::mkdir(cache->c_str(), S_IRWXU);
        if (is_users_own_directory(*cache)) {
            return *cache / kFolderName;
        }
    }
    if (auto runtime = absolute_env_path("XDG_RUNTIME_DIR");
        runtime && is_users_own_directory(*runtime)) {
        return *runtime / kFolderName;
    }
    return std::nullopt;
}

}  // namespace orvan
