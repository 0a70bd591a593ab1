#include "main/update_signature.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "main/update_deb_archive.hpp"
#include "main/update_name.hpp"
#include "main/update_openpgp.hpp"

namespace orvan {
namespace {

support::Expected<void> verify_deb(const std::filesystem::path& path, std::string_view signer_key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return support::unexpected(kSignatureNotAccepted);
    }
    support::Expected<void> verdict = support::unexpected(kSignatureNotAccepted);
    if (const auto layout = read_deb_signature_layout(fd)) {
        if (verify_detached_signature(signer_key, fd, layout->signed_members, layout->signature)) {
            verdict = {};
        }
    }
    ::close(fd);
    return verdict;
}

}  // namespace

support::Expected<void> verify_installer_signature(const std::filesystem::path& path,
                                                   std::string_view signer_key) {
    if (signer_key.empty()) {
        return support::unexpected(kSignatureNotAccepted);
    }
    if (ascii_lower(path.filename().string()).ends_with(".deb")) {
        return verify_deb(path, signer_key);
    }
    // Windows installers and AppImages carry signatures this system cannot
    // check; they are never started unchecked.
    return support::unexpected(kSignatureNotAccepted);
}

}  // namespace orvan
