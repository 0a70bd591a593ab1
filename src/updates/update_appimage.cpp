/*
 * Finds the two named ELF sections that carry an AppImage's signature and key, and returns the
 * signature text with the byte ranges to blank before hashing. The section list comes from
 * read_elf_sections, find_section picks each name out of it, and section bytes are read only after
 * the limits have passed. A missing key section is accepted; each other failure gives the same
 * message.
 */
#include "updates/update_appimage.hpp"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "updates/update_elf_sections.hpp"
#include "updates/update_file_range.hpp"

namespace orvan {
namespace {

constexpr std::string_view kSignatureSection = ".sha256_sig";
constexpr std::string_view kKeySection = ".sig_key";
// The tools reserve 1 KiB for the signature and 8 KiB for the key; far
// larger sections are not what they made.
constexpr std::uint64_t kSignatureMax = 64 * 1024;
constexpr std::uint64_t kKeyMax = 256 * 1024;

constexpr const char* kNotSigned = "not a signed AppImage";

struct Found {
    std::optional<ByteRange> range;
    bool twice = false;
};

Found find_section(const std::vector<ElfSection>& sections, std::string_view name) {
    Found found;
    for (const ElfSection& section : sections) {
        if (section.name != name) {
            continue;
        }
        // A section without bytes in the file sets the flag too, so `twice` covers both reasons to
        // refuse a section.
        found.twice = found.twice || found.range.has_value() || !section.in_file;
        found.range = section.bytes;
    }
    return found;
}

std::optional<std::string> read_text(int fd, ByteRange range) {
    std::optional<std::string> bytes = read_range(fd, range);
    // Armored text holds no zero byte: the first one starts the padding.
    if (bytes) {
        // Without a zero byte find gives npos, the largest size_t, so min keeps the full length:
        // "abc\0\0" and "abc" both end up as 3 bytes.
        bytes->resize(std::min(bytes->size(), bytes->find('\0')));
    }
    return bytes;
}

}  // namespace

support::Expected<AppImageSignature> read_appimage_signature(int fd) {
    const auto sections = read_elf_sections(fd);
    if (!sections) {
        return support::unexpected(kNotSigned);
    }
    const Found signature = find_section(*sections, kSignatureSection);
    const Found key = find_section(*sections, kKeySection);
    if (!signature.range || signature.twice || signature.range->size > kSignatureMax || key.twice ||
        (key.range && key.range->size > kKeyMax)) {
        return support::unexpected(kNotSigned);
    }
    auto text = read_text(fd, *signature.range);
    // A section of nothing but padding is empty after the cut.
    if (!text || text->empty()) {
        return support::unexpected(kNotSigned);
    }
    AppImageSignature found{std::move(*text), {*signature.range}};
    if (key.range) {
        found.zeroed.push_back(*key.range);
    }
    return found;
}

}  // namespace orvan
