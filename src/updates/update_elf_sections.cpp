/*
 * Reads the section table of an ELF file of either class and byte order, and returns each
 * section's name, byte range and whether it has bytes in the file. The file header yields a
 * FieldReader and a TableInfo; extended numbering is applied, the table is checked against the
 * file size, the name table is loaded, and the entries are read in turn. That order matters,
 * because count and offsets come from the file and are bounded only once table_fits has passed.
 * One bad entry fails the whole file.
 */
#include "updates/update_elf_sections.hpp"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string_view>

namespace orvan {
namespace {

// Far more sections than any program has; a larger count is not believed.
constexpr std::uint64_t kSectionCountMax = 4096;
// Bounds the string that read_names allocates, since its size comes from the file: 1 MiB at most.
constexpr std::uint64_t kNameTableMax = 1 << 20;

constexpr const char* kNotElf = "not an ELF file";

// Reads the fields of headers in the file's own class and byte order.
class FieldReader {
  public:
    FieldReader(bool wide, bool big_endian) : wide_(wide), big_endian_(big_endian) {}

    bool wide() const { return wide_; }

    // Takes the most significant byte first, whatever the host's own order or alignment. The
    // little-endian bytes 34 12 are visited as index 1, then 0, giving 0x12 and then 0x1234.
    // `size` must not exceed 8, or the upper bytes are shifted out.
    std::uint64_t unsigned_at(const unsigned char* bytes, std::size_t size) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t index = big_endian_ ? i : size - 1 - i;
            value = (value << 8) | bytes[index];
        }
        return value;
    }
    // An address-sized field ("Elf32_Off" or "Elf64_Off" and the like).
    std::uint64_t word_at(const unsigned char* bytes) const {
        return unsigned_at(bytes, wide_ ? 8 : 4);
    }

  private:
    bool wide_;
    bool big_endian_;
};

struct TableInfo {
    std::uint64_t offset = 0;
    std::uint64_t entry_size = 0;
    std::uint64_t count = 0;
    std::uint64_t names_index = 0;
};

// A table entry whose name is not yet looked up; `name_offset` counts from the start of the name
// table, not of the file.
struct RawSection {
    std::uint64_t name_offset = 0;
    std::uint64_t type = 0;
    ByteRange bytes;
};

// Compares with the space left instead of adding, as a sum could wrap. In a 100-byte file, offset
// 90 with size 2^64-1 would add up to 89 and seem to fit; against the remaining 10 it is refused.
bool fits(ByteRange range, std::uint64_t file_size) {
    return range.offset <= file_size && range.size <= file_size - range.offset;
}

RawSection parse_section(const FieldReader& reader, const unsigned char* entry) {
    RawSection section;
    section.name_offset = reader.unsigned_at(entry, 4);
    section.type = reader.unsigned_at(entry + 4, 4);
    // Offset and size come after the flags and address fields, which are 8 bytes wide in a 64-bit
    // entry and 4 in a 32-bit one; hence 24 and 32 against 16 and 20.
    if (reader.wide()) {
        section.bytes = {reader.unsigned_at(entry + 24, 8), reader.unsigned_at(entry + 32, 8)};
    } else {
        section.bytes = {reader.unsigned_at(entry + 16, 4), reader.unsigned_at(entry + 20, 4)};
    }
    return section;
}

// Call it only after table_fits and with an index below `count`: that is what keeps the computed
// position inside the file.
std::optional<RawSection> read_raw_section(int fd, const FieldReader& reader,
                                           const TableInfo& table, std::uint64_t index) {
    std::array<unsigned char, sizeof(Elf64_Shdr)> entry{};
    const std::size_t size = reader.wide() ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    if (!read_exactly(fd, entry.data(), size, table.offset + index * table.entry_size)) {
        return std::nullopt;
    }
    return parse_section(reader, entry.data());
}

std::optional<std::pair<FieldReader, TableInfo>> read_header(int fd, std::uint64_t file_size) {
    std::array<unsigned char, sizeof(Elf64_Ehdr)> header{};
    // Only the identification bytes are read at first, because the class byte among them decides
    // how long the full header is.
    if (file_size < EI_NIDENT || !read_exactly(fd, header.data(), EI_NIDENT, 0) ||
        std::string_view(reinterpret_cast<const char*>(header.data()), SELFMAG) != ELFMAG) {
        return std::nullopt;
    }
    const unsigned char elf_class = header[EI_CLASS];
    const unsigned char data = header[EI_DATA];
    if ((elf_class != ELFCLASS32 && elf_class != ELFCLASS64) ||
        (data != ELFDATA2LSB && data != ELFDATA2MSB)) {
        return std::nullopt;
    }
    const FieldReader reader(elf_class == ELFCLASS64, data == ELFDATA2MSB);
    const std::size_t header_size = reader.wide() ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    if (!read_exactly(fd, header.data(), header_size, 0)) {
        return std::nullopt;
    }
    // e_shoff, then e_shentsize, e_shnum and e_shstrndx near the end.
    const unsigned char* tail = header.data() + header_size - 6;
    TableInfo table;
    table.offset = reader.word_at(header.data() + (reader.wide() ? 40 : 32));
    // The last three header fields take two bytes each: offsets 58, 60 and 62 of the 64-byte
    // header, or 46, 48 and 50 of the 52-byte one.
    table.entry_size = reader.unsigned_at(tail, 2);
    table.count = reader.unsigned_at(tail + 2, 2);
    table.names_index = reader.unsigned_at(tail + 4, 2);
    return std::pair{reader, table};
}

// Applies the extended numbering, where the first entry carries a count or
// name-table index too large for the file header.
bool resolve_extended_numbering(int fd, const FieldReader& reader, TableInfo& table) {
    if (table.count != 0 && table.names_index != SHN_XINDEX) {
        return true;
    }
    std::array<unsigned char, sizeof(Elf64_Shdr)> first{};
    const std::size_t size = reader.wide() ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    // table_fits cannot run earlier, as it needs the count found here. A file without a section
    // table has offset 0 and gets its own header read as an entry; table_fits then refuses that
    // offset.
    if (!read_exactly(fd, first.data(), size, table.offset)) {
        return false;
    }
    // The real count stands in the first entry's size field, and the real name-table index in its
    // link field.
    if (table.count == 0) {
        table.count = reader.word_at(first.data() + (reader.wide() ? 32 : 20));
    }
    if (table.names_index == SHN_XINDEX) {
        table.names_index = reader.unsigned_at(first.data() + (reader.wide() ? 40 : 24), 4);
    }
    return true;
}

bool table_fits(const FieldReader& reader, const TableInfo& table, std::uint64_t file_size) {
    const std::uint64_t expected = reader.wide() ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    // The count limit is tested before the product is formed, so the table size is at most 4096 *
    // 64 = 262144 bytes and cannot overflow.
    return table.offset != 0 && table.entry_size == expected && table.count != 0 &&
           table.count <= kSectionCountMax && table.names_index < table.count &&
           fits(ByteRange{table.offset, table.count * table.entry_size}, file_size);
}

std::optional<std::string> read_names(int fd, const RawSection& names, std::uint64_t file_size) {
    if (names.type != SHT_STRTAB || names.bytes.size > kNameTableMax ||
        !fits(names.bytes, file_size)) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(names.bytes.size), '\0');
    if (!read_exactly(fd, text.data(), text.size(), names.bytes.offset)) {
        return std::nullopt;
    }
    return text;
}

// Gives nothing when the offset is outside the table or no zero byte ends the name. In "\0.text\0"
// offset 1 gives ".text", offset 3 gives "ext" and offset 0 gives an empty name, which is valid.
std::optional<std::string> name_at(const std::string& names, std::uint64_t offset) {
    if (offset >= names.size()) {
        return std::nullopt;
    }
    const std::size_t end = names.find('\0', static_cast<std::size_t>(offset));
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return names.substr(static_cast<std::size_t>(offset), end - offset);
}

}  // namespace

support::Expected<std::vector<ElfSection>> read_elf_sections(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return support::unexpected(kNotElf);
    }
    const auto file_size = static_cast<std::uint64_t>(status.st_size);
    auto header = read_header(fd, file_size);
    if (!header) {
        return support::unexpected(kNotElf);
    }
    // These are references into `header`, so the extended numbering changes the table that the
    // later calls use.
    auto& [reader, table] = *header;
    if (!resolve_extended_numbering(fd, reader, table) || !table_fits(reader, table, file_size)) {
        return support::unexpected(kNotElf);
    }
    const auto names_section = read_raw_section(fd, reader, table, table.names_index);
    const auto names = names_section ? read_names(fd, *names_section, file_size) : std::nullopt;
    if (!names) {
        return support::unexpected(kNotElf);
    }
    std::vector<ElfSection> sections;
    // Entry 0 is reserved and describes no section, so the result starts with entry 1.
    for (std::uint64_t index = 1; index < table.count; ++index) {
        const auto raw = read_raw_section(fd, reader, table, index);
        const auto name = raw ? name_at(*names, raw->name_offset) : std::nullopt;
        if (!name) {
            return support::unexpected(kNotElf);
        }
        // A section such as .bss states a size but takes no room in the file, so its range may
        // reach past the end and is not checked. Callers must look at in_file before they use the
        // bytes.
        const bool in_file = raw->type != SHT_NOBITS && raw->type != SHT_NULL;
        if (in_file && !fits(raw->bytes, file_size)) {
            return support::unexpected(kNotElf);
        }
        sections.push_back(ElfSection{*name, raw->bytes, in_file});
    }
    return sections;
}

}  // namespace orvan
