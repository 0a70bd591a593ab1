#pragma once

#include <string>
#include <vector>

#include "support/expected.hpp"
#include "updates/update_deb_archive.hpp"

namespace orvan {

// How an AppImage carries its signature: the ELF section ".sha256_sig" holds
// a detached OpenPGP signature (ASCII armored, padded with zero bytes) over
// the hex SHA-256 digest of the whole file read with that section and the
// ".sig_key" section (the signer's key, when present) as zeros.
struct AppImageSignature {
    std::string signature;          // the section's text, without its padding
    std::vector<ByteRange> zeroed;  // the two sections
};

// Reads where the signature of the AppImage open at `fd` lies. Fails for a
// file that is not ELF, lacks the section, has it empty, twice or larger
// than any signature, or whose key section is larger than any key.
support::Expected<AppImageSignature> read_appimage_signature(int fd);

}  // namespace orvan
