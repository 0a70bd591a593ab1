/*
 * Gives the update tests their material: scratch folders, files, signatures and whole Debian
 * packages, made with the real gpg, tar and ar programs. A package starts as archive bytes held in
 * memory, so a test can alter them before they are signed and packed. Signing writes the joined
 * members to the scratch folder, has gpg sign that file and hands the signature to the packing
 * step. The tools that build this material go through one helper, which records a test failure and
 * carries on. The scratch folder must outlive the signers, whose key home lies inside it.
 */
#include "update_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "vitrine/process.hpp"

namespace update_test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "orvan-update-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
    // string and is itself the result.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, which in a destructor
    // would end the test program.
    fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing file and an empty one both come back as "", so a test that cares about the
    // difference has to check existence itself.
    out << in.rdbuf();
    return out.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string base64(const std::string& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    // Takes three bytes at a time into 24 bits and cuts these into four 6-bit digits. "Ma" has
    // left = 2 and group 0x4D6100, giving digits 19, 22 and 4, then one "=": "TWE=".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended over the
        // rest of the group.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (left > 1) {
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (left > 2) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        for (std::size_t s = 0; s < 4; ++s) {
            encoded +=
                s <= std::min<std::size_t>(left, 3) ? kAlphabet[(group >> (18 - 6 * s)) & 63] : '=';
        }
    }
    return encoded;
}

std::string run_ok(const std::vector<std::string>& argv) {
    vitrine::process::Spec spec;
    spec.argv = argv;
    spec.in = vitrine::process::Stdio::Capture;
    spec.out = vitrine::process::Stdio::Capture;
    spec.err = vitrine::process::Stdio::Capture;
    const auto output = vitrine::process::run(spec);
    if (!output) {
        // Neither failure here stops the caller: a program that could not be run answers "", one
        // with a non-zero status still answers its output.
        ADD_FAILURE() << argv[0] << ": " << output.error();
        return "";
    }
    EXPECT_EQ(output->status, 0) << argv[0] << ": " << output->err;
    return output->out;
}

ScopedEnv::ScopedEnv(
    std::initializer_list<std::pair<std::string, std::optional<std::string>>> values) {
    for (const auto& [name, value] : values) {
        const char* old = std::getenv(name.c_str());
        // Copies the old value at once, as the pointer from getenv may not survive the setenv
        // below. An unset variable is kept as nullopt, apart from one set to an empty string.
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

ScopedEnv::~ScopedEnv() {
    // Going backwards matters when a name is listed twice: its first saved value, the true
    // original, is then put back last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
}

TestSigners::TestSigners(const fs::path& scratch) : home_(scratch / "gnupg") {
    fs::copy(fs::path(ORVAN_TEST_SIGNER_DIR) / "gnupg", home_, fs::copy_options::recursive);
    // GnuPG warns about a home that others can get into, so the copy is narrowed to its owner
    // whatever mode the source had.
    fs::permissions(home_, fs::perms::owner_all, fs::perm_options::replace);
}

TestSigners::~TestSigners() {
    vitrine::process::Spec spec;
    // Stops the agent that gpg started for this home. It has to run while the home still exists,
    // so a fixture declares its ScratchDir before its TestSigners.
    spec.argv = {"gpgconf", "--homedir", home_.string(), "--kill", "all"};
    spec.out = spec.err = vitrine::process::Stdio::Null;
    (void)vitrine::process::run(spec);
}

std::string TestSigners::sign(const fs::path& file, const std::string& who, bool armored) const {
    const fs::path signature = file.string() + "." + who + ".sig";
    // Batch mode with loopback pinentry keeps gpg from prompting, and "--yes" lets it replace the
    // signature of an earlier call for the same file and signer.
    std::vector<std::string> argv{"gpg",   "--homedir",       home_.string(),     "--batch",
                                  "--yes", "--pinentry-mode", "loopback",         "--passphrase",
                                  "",      "--local-user",    who + "@orvan.test"};
    if (armored) {
        argv.push_back("--armor");
    }
    argv.insert(argv.end(), {"--output", signature.string(), "--detach-sign", file.string()});
    run_ok(argv);
    return read_file(signature);
}

std::string TestSigners::public_key(const std::string& who) const {
    return run_ok({"gpg", "--homedir", home_.string(), "--batch", "--armor", "--export",
                   who + "@orvan.test"});
}

DebMembers make_deb_members(const fs::path& scratch) {
    const fs::path tree = scratch / "tree";
    fs::create_directories(tree / "control");
    fs::create_directories(tree / "data/usr/bin");
    write_file(tree / "control/control", "Package: orvan\nVersion: 2.0\nArchitecture: all\n");
    write_file(tree / "data/usr/bin/orvan", "#!/bin/sh\necho orvan 2.0\n");
    // With "-C" and "." the archive names are relative to the tree, not to the scratch folder.
    run_ok({"tar", "-czf", (tree / "control.tar.gz").string(), "-C", (tree / "control").string(),
            "."});
    run_ok({"tar", "-cJf", (tree / "data.tar.xz").string(), "-C", (tree / "data").string(), "."});
    DebMembers members;
    members.control_tar = read_file(tree / "control.tar.gz");
    members.data_tar = read_file(tree / "data.tar.xz");
    return members;
}

namespace {

fs::path pack(const fs::path& scratch, const std::string& name, const DebMembers& members,
              const std::string& signature) {
    const fs::path work = scratch / ("pack-" + name);
    fs::create_directories(work);
    write_file(work / "debian-binary", members.debian_binary);
    write_file(work / "control.tar.gz", members.control_tar);
    write_file(work / "data.tar.xz", members.data_tar);
    // ar stores members in argument order: debian-binary first, as the package format demands, and
    // the signature, if there is one, last.
    std::vector<std::string> argv{"ar",
                                  "rc",
                                  (scratch / name).string(),
                                  (work / "debian-binary").string(),
                                  (work / "control.tar.gz").string(),
                                  (work / "data.tar.xz").string()};
    if (!signature.empty()) {
        write_file(work / "_gpgorigin", signature);
        argv.push_back((work / "_gpgorigin").string());
    }
    // "ar rc" updates an archive that already exists. Without the removal, packing unsigned under
    // a name used before would keep the old "_gpgorigin" member.
    fs::remove(scratch / name);
    run_ok(argv);
    return scratch / name;
}

std::string sign_members(const fs::path& scratch, const DebMembers& members,
                         const TestSigners& signers, const std::string& who) {
    const fs::path combined = scratch / "combined";
    // The signature covers the bare contents in packing order, without ar headers or padding
    // between them. The file is overwritten by each call.
    write_file(combined, members.debian_binary + members.control_tar + members.data_tar);
    return signers.sign(combined, who);
}

}  // namespace

fs::path pack_deb(const fs::path& scratch, const std::string& name, const DebMembers& members,
                  const TestSigners& signers, const std::string& who) {
    const std::string signature = who.empty() ? "" : sign_members(scratch, members, signers, who);
    return pack(scratch, name, members, signature);
}

fs::path pack_deb_signed_over(const fs::path& scratch, const std::string& name,
                              const DebMembers& shipped, const DebMembers& signed_members,
                              const TestSigners& signers) {
    return pack(scratch, name, shipped, sign_members(scratch, signed_members, signers, "signer"));
}

}  // namespace update_test
