#pragma once

#include <string_view>

namespace support {

// Writes all of `bytes` to `fd`, going on after a write cut short (by a
// signal, or a partial write). False on failure, with errno telling why.
bool write_all(int fd, std::string_view bytes);

}  // namespace support
