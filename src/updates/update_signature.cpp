#include "updates/update_signature.hpp"

#include <fcntl.h>

#include "updates/update_appimage.hpp"
#include "updates/update_deb_archive.hpp"
#include "updates/update_digest.hpp"
#include "updates/update_fd.hpp"
#include "updates/update_name.hpp"
#include "updates/update_openpgp.hpp"

namespace orvan {
namespace {

bool deb_signed_by(int fd, std::string_view signer_key) {
    const auto layout = read_deb_signature_layout(fd);
    return layout &&
           verify_detached_signature(signer_key, fd, layout->signed_members, layout->signature);
}

bool appimage_signed_by(int fd, std::string_view signer_key) {
    const auto found = read_appimage_signature(fd);
    if (!found) {
        return false;
    }
    const auto digest = sha256_hex_with_zeroed(fd, found->zeroed);
    return digest && verify_detached_signature(signer_key, *digest, found->signature);
}

}  // namespace

support::Expected<void> verify_installer_signature(int fd, std::string_view file_name,
                                                   std::string_view signer_key) {
    if (signer_key.empty()) {
        return support::unexpected(kSignatureNotAccepted);
    }
    const std::string name = ascii_lower(file_name);
    // Windows installers carry signatures this system cannot check; they are
    // never started unchecked.
    const bool accepted = (name.ends_with(".deb") && deb_signed_by(fd, signer_key)) ||
                          (name.ends_with(".appimage") && appimage_signed_by(fd, signer_key));
    if (!accepted) {
        return support::unexpected(kSignatureNotAccepted);
    }
    return {};
}

support::Expected<void> verify_installer_signature(const std::filesystem::path& path,
                                                   std::string_view signer_key) {
    const UpdateFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        return support::unexpected(kSignatureNotAccepted);
    }
    return verify_installer_signature(file.get(), path.filename().string(), signer_key);
}

}  // namespace orvan
