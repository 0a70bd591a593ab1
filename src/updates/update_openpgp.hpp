#pragma once

#include <string_view>
#include <vector>

#include "updates/update_deb_archive.hpp"

namespace orvan {

// True when `signature` (a stretch of the file open at `fd`) is a good
// detached OpenPGP signature over the stretches `signed_parts`, concatenated,
// made by a key in `accepted_keys` (armored public keys). The keys are
// imported into a private GnuPG home made for this one check and removed
// after it; the user's own keyring is never touched.
bool verify_detached_signature(std::string_view accepted_keys, int fd,
                               const std::vector<ByteRange>& signed_parts, ByteRange signature);

// The same for a signature over `signed_text`.
bool verify_detached_signature(std::string_view accepted_keys, std::string_view signed_text,
                               std::string_view signature);

}  // namespace orvan
