/*
 * Hashes a file in blocks of up to 64 KiB, blanking chosen byte ranges in memory, and returns the
 * digest as hex text. Each block goes from pread through zero_overlap into libgcrypt, so neither
 * the file nor the descriptor's position changes. gcrypt_ready has to succeed before a digest
 * handle is opened.
 */
#include "updates/update_digest.hpp"

#include <gcrypt.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <array>
#include <memory>

namespace orvan {
namespace {

constexpr std::size_t kBlock = 1 << 16;

struct HashDeleter {
    void operator()(gcry_md_hd_t hash) const { gcry_md_close(hash); }
};
using Hash = std::unique_ptr<gcry_md_handle, HashDeleter>;

bool gcrypt_ready() {
    // The static initializer runs once even when threads arrive together, and its result is kept,
    // failure included.
    static const bool ready = [] {
        // Another library of the process (the vault's) may have set the
        // library up already; then its settings stand.
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            return true;
        }
        // This call also sets up the library's internals, so it has to come before the control
        // calls below.
        if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
            return false;
        }
        // Only digests are made here: no secret memory is needed.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ready;
}

// Clears the part of each range that falls inside this block. For a block of 65536 bytes at offset
// 65536 and a range of 100 bytes at 65500, start is 65536 and end 65600, so the block's first 64
// bytes are cleared; the other 36 belong to the block before.
void zero_overlap(unsigned char* block, std::uint64_t block_offset, std::size_t size,
                  const std::vector<ByteRange>& zeroed) {
    const std::uint64_t block_end = block_offset + size;
    for (const ByteRange& range : zeroed) {
        const std::uint64_t start = std::max(range.offset, block_offset);
        const std::uint64_t end = std::min(range.offset + range.size, block_end);
        if (start < end) {
            std::fill(block + (start - block_offset), block + (end - block_offset), 0);
        }
    }
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace

std::optional<std::string> sha256_hex_with_zeroed(int fd, const std::vector<ByteRange>& zeroed) {
    struct stat status {};
    gcry_md_hd_t raw = nullptr;
    if (!gcrypt_ready() || ::fstat(fd, &status) != 0 ||
        gcry_md_open(&raw, GCRY_MD_SHA256, 0) != 0) {
        return std::nullopt;
    }
    // Owned from here on, so each later return closes the handle.
    const Hash hash(raw);
    const auto file_size = static_cast<std::uint64_t>(status.st_size);
    std::vector<unsigned char> block(kBlock);
    std::uint64_t offset = 0;
    while (offset < file_size) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, file_size - offset));
        const ssize_t n = ::pread(fd, block.data(), want, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file became shorter than the size taken above; no digest of a part is
        // returned.
        if (n <= 0) {
            return std::nullopt;
        }
        const auto got = static_cast<std::size_t>(n);
        // Blanking and hashing use the count really read, so a short read only means another
        // round.
        zero_overlap(block.data(), offset, got, zeroed);
        gcry_md_write(hash.get(), block.data(), got);
        offset += got;
    }
    // The digest bytes belong to the handle, so they are turned into text before it closes.
    return hex(gcry_md_read(hash.get(), GCRY_MD_SHA256), gcry_md_get_algo_dlen(GCRY_MD_SHA256));
}

}  // namespace orvan
