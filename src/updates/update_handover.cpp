#include "updates/update_handover.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <cerrno>

#include <string>

#include "updates/update_name.hpp"
#include "updates/update_signature.hpp"
#include "vitrine/process.hpp"

namespace orvan {
namespace {

support::Unexpected<std::string> os_error(int error_number) {
    return support::unexpected(vitrine::process::os_error_text(error_number));
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

support::Expected<HandedOver> hand_over_installer(const CompleteDownload& whole) {
    const std::string name = whole.download.path.filename().string();
    auto checked = open_private_subfolder(whole.folder, kCheckedFolderName);
    if (!checked) {
        return support::unexpected(std::move(checked).error());
    }
    if (::renameat(whole.folder.fd.get(), name.c_str(), checked->fd.get(), name.c_str()) != 0) {
        return os_error(errno);
    }
    HandedOver handed{std::move(*checked), {}};
    handed.path = handed.checked.path / name;
    struct stat opened {};
    struct stat moved {};
    if (::fstat(whole.file.get(), &opened) != 0 ||
        ::fstatat(handed.checked.fd.get(), name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(opened, moved)) {
        take_back_installer(whole, handed);
        return support::unexpected(kSignatureNotAccepted);
    }
    if (ascii_lower(name).ends_with(".appimage") && ::fchmod(whole.file.get(), S_IRWXU) != 0) {
        const int error = errno;
        take_back_installer(whole, handed);
        return os_error(error);
    }
    return handed;
}

void take_back_installer(const CompleteDownload& whole, const HandedOver& handed) {
    const std::string name = whole.download.path.filename().string();
    // Best effort: the installer was not started, and the page may try again.
    (void)::renameat2(handed.checked.fd.get(), name.c_str(), whole.folder.fd.get(), name.c_str(),
                      RENAME_NOREPLACE);
}

}  // namespace orvan
