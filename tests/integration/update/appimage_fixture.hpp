#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "update_fixture.hpp"

namespace update_test {

struct FileRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Where the section `name` of the ELF file lies, as readelf reports it.
std::optional<FileRange> section_range(const std::filesystem::path& file, const std::string& name);

// A fake AppImage named `name` in `scratch`: the fake runtime (a real
// program with both signature sections, still empty) followed by `payload`
// where a real one carries its file system image.
std::filesystem::path make_appimage(
    const std::filesystem::path& scratch, const std::string& name,
    const std::string& payload = "squashfs image stand-in",
    const std::filesystem::path& runtime = ORVAN_FAKE_APPIMAGE_RUNTIME);

// Signs the AppImage in place the way the AppImage tools do: an armored
// detached signature by `who` over the hex SHA-256 digest (made by
// sha256sum) of the file with both sections zeroed goes into ".sha256_sig",
// and `who`'s public key into ".sig_key" when the file has that section.
void sign_appimage(const std::filesystem::path& file, const TestSigners& signers,
                   const std::string& who);

// Overwrites bytes of `file` at `offset`.
void patch_file(const std::filesystem::path& file, std::uint64_t offset, const std::string& bytes);

}  // namespace update_test
