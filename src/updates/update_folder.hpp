#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "support/expected.hpp"
#include "updates/update_fd.hpp"

namespace orvan {

// The refusal of a folder that someone other than the user owns, may write
// to, or that is not a real directory.
inline constexpr const char* kFolderNotPrivate = "update folder not private";

// The refusal when the user has no place of their own to receive into.
inline constexpr const char* kNoPrivatePlace = "no private place for updates";

// A directory only this user can reach, held open so that work inside it
// never goes through a path someone could change meanwhile.
struct PrivateFolder {
    UpdateFd fd;
    std::filesystem::path path;
};

enum class WhenMissing { Create, Fail };

// Opens the folder `path`, first creating it (mode 0700) when it is missing
// and `missing` says so; its parent must exist. The folder is accepted only
// when it is a directory (never a symbolic link) owned by the user and
// writable by nobody else; read or search rights others hold on it are taken
// away.
support::Expected<PrivateFolder> open_private_folder(const std::filesystem::path& path,
                                                     WhenMissing missing = WhenMissing::Create);

// The same for the folder `name` inside `parent`.
support::Expected<PrivateFolder> open_private_subfolder(const PrivateFolder& parent,
                                                        std::string_view name);

// True when `path` is a directory (symbolic links followed) that the user
// owns and nobody else may write to: a place where a private folder can be
// made without anyone else interfering.
bool is_users_own_directory(const std::filesystem::path& path);

// Where installers are received: "orvan-update" in the first of the user's
// own places: $TMPDIR, then $XDG_CACHE_HOME (else $HOME/.cache), then
// $XDG_RUNTIME_DIR. A place shared with other accounts (such as /tmp) is
// never used. Nothing when the user has no such place.
std::optional<std::filesystem::path> update_directory();

}  // namespace orvan
