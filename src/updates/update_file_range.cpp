#include "updates/update_file_range.hpp"

#include <unistd.h>

#include <cerrno>

namespace orvan {

bool read_exactly(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> read_range(int fd, ByteRange range) {
    std::string bytes(static_cast<std::size_t>(range.size), '\0');
    if (!read_exactly(fd, bytes.data(), bytes.size(), range.offset)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace orvan
