/*
 * Builds fake AppImages and signs them in place for the update tests. make_appimage joins a
 * runtime and a payload, and sign_appimage then finds the reserved sections through section_range
 * and fills them with patch_file, so the file keeps its length and layout. The digest comes from a
 * copy with those sections zeroed, which is why the copy is made before anything is written into
 * the original.
 */
#include "appimage_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace update_test {

namespace fs = std::filesystem;

std::optional<FileRange> section_range(const fs::path& file, const std::string& name) {
    // "  [27] .sha256_sig  PROGBITS  0000000000004020 003020 000400 00  A  0 0 32"
    std::istringstream lines(run_ok({"readelf", "-W", "-S", file.string()}));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t bracket = line.find(']');
        if (bracket == std::string::npos) {
            continue;
        }
        // Reading starts after the bracket because readelf pads small numbers, as in "[ 1]", which
        // would otherwise split into two fields.
        std::istringstream fields(line.substr(bracket + 1));
        std::string section, type, address, offset, size;
        if (fields >> section >> type >> address >> offset >> size && section == name) {
            // Offset and size are hexadecimal without a prefix: 003020 becomes 12320 and 000400
            // becomes 1024.
            return FileRange{std::stoull(offset, nullptr, 16), std::stoull(size, nullptr, 16)};
        }
    }
    return std::nullopt;
}

fs::path make_appimage(const fs::path& scratch, const std::string& name, const std::string& payload,
                       const fs::path& runtime) {
    const fs::path file = scratch / name;
    write_file(file, read_file(runtime) + payload);
    return file;
}

void patch_file(const fs::path& file, std::uint64_t offset, const std::string& bytes) {
    // Opening for reading as well as writing keeps the existing contents; output mode alone would
    // truncate the file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// `text` padded with zero bytes to fill `range`.
std::string padded(const std::string& text, FileRange range) {
    EXPECT_LE(text.size(), range.size) << "does not fit its section";
    // The expectation above does not stop the function, so the text is cut here to keep an
    // oversized one from overwriting what follows the section.
    std::string bytes = text.substr(0, range.size);
    bytes.resize(range.size, '\0');
    return bytes;
}

}  // namespace

void sign_appimage(const fs::path& file, const TestSigners& signers, const std::string& who) {
    const auto signature = section_range(file, ".sha256_sig");
    const auto key = section_range(file, ".sig_key");
    ASSERT_TRUE(signature) << "the signature section is missing";
    const fs::path zeroed = file.string() + ".zeroed";
    fs::copy_file(file, zeroed, fs::copy_options::overwrite_existing);
    patch_file(zeroed, signature->offset, std::string(signature->size, '\0'));
    if (key) {
        patch_file(zeroed, key->offset, std::string(key->size, '\0'));
    }
    // sha256sum prints the digest, then the file name; only the 64 hex digits are signed, with no
    // newline.
    const std::string digest = run_ok({"sha256sum", zeroed.string()}).substr(0, 64);
    const fs::path digest_file = file.string() + ".digest";
    write_file(digest_file, digest);
    patch_file(file, signature->offset, padded(signers.sign(digest_file, who, true), *signature));
    if (key) {
        patch_file(file, key->offset, padded(signers.public_key(who), *key));
    }
}

}  // namespace update_test
