#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orvan {

// A stretch of a file.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Reads exactly `size` bytes at `offset` of the file open at `fd`. False
// when the file ends first or a read fails; a read cut short by a signal
// goes on.
bool read_exactly(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// The bytes of `range` of the file open at `fd`; nullopt unless all of them
// could be read.
std::optional<std::string> read_range(int fd, ByteRange range);

}  // namespace orvan
