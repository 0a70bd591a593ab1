#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/expected.hpp"
#include "updates/update_deb_archive.hpp"

namespace orvan {

// One section of an ELF file, as its section header table describes it.
struct ElfSection {
    std::string name;
    ByteRange bytes;      // where its contents lie in the file
    bool in_file = true;  // false for a section that takes no file space
};

// The sections of the ELF file open at `fd` (32 or 64 bits, either byte
// order). Fails for anything that is not an ELF file or whose section
// header table, name table or any section with contents lies outside the
// file: a truncated file fails here.
support::Expected<std::vector<ElfSection>> read_elf_sections(int fd);

}  // namespace orvan
