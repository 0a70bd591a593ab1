#pragma once

#include <filesystem>
#include <string_view>

#include "support/expected.hpp"

namespace orvan {

// Refusal of an installer that is not proven to come from the accepted
// publisher.
inline constexpr const char* kSignatureNotAccepted = "installer signature not accepted";

// Checks that the installer open at `fd`, named `file_name`, carries a good
// signature made by the publisher whose armored OpenPGP public key is
// `signer_key`: a Debian package its origin signature, an AppImage the
// signature in its ELF section. Everything is read from `fd`, so what passes
// is exactly the open file. Windows installers, an empty key and every
// failed check answer kSignatureNotAccepted.
support::Expected<void> verify_installer_signature(int fd, std::string_view file_name,
                                                   std::string_view signer_key);

// The same for the file at `path`, opened without following a link.
support::Expected<void> verify_installer_signature(const std::filesystem::path& path,
                                                   std::string_view signer_key);

}  // namespace orvan
