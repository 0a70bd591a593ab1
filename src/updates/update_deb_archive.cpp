/*
 * Walks the member headers of an ar archive and works out which byte ranges a Debian package's
 * origin signature covers. read_members turns the file into names and data ranges, then
 * read_deb_signature_layout checks that list against the required order. Member contents are not
 * read here, only located. Every failure, from a read error to a missing signature, gives the same
 * message.
 */
#include "updates/update_deb_archive.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvan {
namespace {

constexpr std::string_view kArMagic = "!<arch>\n";
constexpr std::size_t kHeaderSize = 60;
// A detached signature is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kSignatureMax = 64 * 1024;

struct Member {
    std::string name;
    ByteRange data;
};

std::string_view trim_right(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Takes decimal digits followed by padding spaces; "132       " gives 132. An empty field, a sign
// or a leading space gives nothing. At most ten digits are accepted, so the value stays below
// 10^10 and cannot overflow 64 bits.
std::optional<std::uint64_t> parse_size(std::string_view field) {
    field = trim_right(field);
    if (field.empty() || field.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The members of the archive, or nothing when it is not a well-formed one.
std::optional<std::vector<Member>> read_members(int fd) {
    struct stat status {};
    // The bounds below rest on st_size, which is a dependable length only for a regular file.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const auto file_size = static_cast<std::uint64_t>(status.st_size);
    std::array<char, kHeaderSize> header{};
    if (!read_exactly(fd, header.data(), kArMagic.size(), 0) ||
        std::string_view(header.data(), kArMagic.size()) != kArMagic) {
        return std::nullopt;
    }
    std::vector<Member> members;
    std::uint64_t offset = kArMagic.size();
    while (offset < file_size) {
        if (offset + kHeaderSize > file_size ||
            !read_exactly(fd, header.data(), kHeaderSize, offset)) {
            return std::nullopt;
        }
        const std::string_view text(header.data(), kHeaderSize);
        const std::optional<std::uint64_t> size = parse_size(text.substr(48, 10));
        const std::uint64_t data_offset = offset + kHeaderSize;
        // The header was found to fit, so data_offset is at most file_size and the subtraction
        // cannot wrap.
        if (text.substr(58, 2) != "`\n" || !size || *size > file_size - data_offset) {
            return std::nullopt;
        }
        std::string_view name = trim_right(text.substr(0, 16));
        // Some ar writers end a name with '/', which is cut so that both forms compare equal. A
        // lone "/" is a name of its own and stays.
        if (name.size() > 1 && name.back() == '/') {
            name.remove_suffix(1);
        }
        members.push_back(Member{std::string(name), ByteRange{data_offset, *size}});
        // Headers start at even offsets. The first member's data begins at 68; with 5 bytes it
        // ends at 73 and the next header is at 74. If the last padding byte is absent, the offset
        // passes the file size by one and the loop still ends.
        offset = data_offset + *size + (*size % 2);
    }
    return members;
}

}  // namespace

support::Expected<DebSignatureLayout> read_deb_signature_layout(int fd) {
    const auto members = read_members(fd);
    if (!members || members->size() < 4) {
        return support::unexpected("not a signed package");
    }
    const std::vector<Member>& m = *members;
    if (m[0].name != "debian-binary" || !m[1].name.starts_with("control.tar") ||
        !m[2].name.starts_with("data.tar")) {
        return support::unexpected("not a signed package");
    }
    DebSignatureLayout layout;
    layout.signed_members = {m[0].data, m[1].data, m[2].data};
    bool signature_found = false;
    for (std::size_t i = 3; i < m.size(); ++i) {
        // Other "_gpg" names are passed over unused. Any different name fails the package, because
        // the signature does not cover that member.
        if (!m[i].name.starts_with("_gpg")) {
            return support::unexpected("not a signed package");
        }
        if (m[i].name == "_gpgorigin") {
            // A second origin signature is refused, so there is no choice about which one counts.
            if (signature_found || m[i].data.size > kSignatureMax) {
                return support::unexpected("not a signed package");
            }
            layout.signature = m[i].data;
            signature_found = true;
        }
    }
    if (!signature_found) {
        return support::unexpected("not a signed package");
    }
    return layout;
}

}  // namespace orvan
