#pragma once

#include <filesystem>
#include <string_view>

#include "support/expected.hpp"

namespace orvan {

// Refusal of an installer that is not proven to come from the accepted
// publisher.
inline constexpr const char* kSignatureNotAccepted = "installer signature not accepted";

// Checks that the installer at `path` carries a good signature made by the
// publisher whose armored OpenPGP public key is `signer_key`. Only Debian
// packages with an origin signature can be checked here; every other kind,
// an empty key and every failed check answer kSignatureNotAccepted.
support::Expected<void> verify_installer_signature(const std::filesystem::path& path,
                                                   std::string_view signer_key);

}  // namespace orvan
