#pragma once

#include <optional>
#include <string>
#include <vector>

#include "updates/update_deb_archive.hpp"

namespace orvan {

// The SHA-256 digest, as 64 lower-case hex digits, of the whole file open at
// `fd` read as if every byte inside `zeroed` were 0. Nothing when the file
// cannot be read to its end.
std::optional<std::string> sha256_hex_with_zeroed(int fd, const std::vector<ByteRange>& zeroed);

}  // namespace orvan
