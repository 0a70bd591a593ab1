/*
 * Finds the folder WebKit should load the web process extension from, starting from the running
 * program's real path. The candidate folder is returned only if the module is there and both pass
 * the owner and mode checks; otherwise the caller gets an error text.
 */
#include "extension_location.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace vitrine::detail {
namespace {

namespace fs = std::filesystem;

// Compares whole path components, so /src/app2 is not within /src/app, though the text begins the
// same. A path is within itself.
bool is_within(const fs::path& path, const fs::path& root) {
    auto [root_end, unused] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    (void)unused;
    return root_end == root.end();
}

fs::path canonical_or_empty(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::canonical(path, error);
    return error ? fs::path{} : result;
}

// Owned by root or by us, and writable by nobody else.
bool is_trusted(const fs::path& path) {
    // lstat looks at a link itself, and Linux reports links as mode 0777, so a symbolic link is
    // refused. Mode 0755 passes with the right owner; 0775 fails on the group bit.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    const bool owner_ok = info.st_uid == 0 || info.st_uid == ::geteuid();
    return owner_ok && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

fs::path candidate_directory(const fs::path& program) {
    const fs::path build_root = canonical_or_empty(VITRINE_BUILD_ROOT);
    // build_root is empty when the build tree does not exist on this machine, and an empty root
    // would match every path.
    if (!build_root.empty() && is_within(program, build_root)) {
        return VITRINE_EXTENSION_BUILD_DIR;
    }
    // With a relative part such as ../lib, /opt/app/bin/demo leads to /opt/app/lib.
    return (program.parent_path() / VITRINE_EXTENSION_INSTALL_RELATIVE).lexically_normal();
}

}  // namespace

support::Expected<fs::path> web_extension_directory() {
    const fs::path program = canonical_or_empty("/proc/self/exe");
    if (program.empty()) {
        return support::unexpected(std::string("cannot find the running program's own file"));
    }
    const fs::path directory = candidate_directory(program);
    const fs::path module = directory / VITRINE_EXTENSION_FILE;
    std::error_code error;
    // Tested before the ownership check, which also fails for a missing file and would then report
    // the wrong reason.
    if (!fs::is_regular_file(module, error)) {
        return support::unexpected("the web process extension is missing: " + module.string());
    }
    if (!is_trusted(directory) || !is_trusted(module)) {
        return support::unexpected("the web process extension can be changed by other users: " +
                                   module.string());
    }
    return directory;
}

}  // namespace vitrine::detail
