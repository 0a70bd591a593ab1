#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace update_test {

// A folder of its own for one test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Standard base64 with "=" padding.
std::string base64(const std::string& bytes);

// Runs a program (no shell) and fails the test when it does not succeed;
// answers what it wrote to its standard output.
std::string run_ok(const std::vector<std::string>& argv);

// Environment variables set (or, for nullopt, unset) while it lives; their
// earlier values come back after.
class ScopedEnv {
  public:
    ScopedEnv(std::initializer_list<std::pair<std::string, std::optional<std::string>>> values);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The two configure-time test keys, copied into a GnuPG home of the test's
// own so that its agent ends with the test.
class TestSigners {
  public:
    explicit TestSigners(const std::filesystem::path& scratch);
    ~TestSigners();
    // A detached signature of `file` by "signer" (accepted) or "other",
    // binary or ASCII armored.
    std::string sign(const std::filesystem::path& file, const std::string& who,
                     bool armored = false) const;
    // The armored public key of "signer" or "other".
    std::string public_key(const std::string& who) const;

  private:
    std::filesystem::path home_;
};

// The members of a Debian package as the test builds it.
struct DebMembers {
    std::string debian_binary = "2.0\n";
    std::string control_tar;
    std::string data_tar;
};

// Real control and data archives made with tar.
DebMembers make_deb_members(const std::filesystem::path& scratch);

// Signs the three members' concatenation with `who` ("" for no signature)
// and packs them with ar, the signature as the "_gpgorigin" member.
std::filesystem::path pack_deb(const std::filesystem::path& scratch, const std::string& name,
                               const DebMembers& members, const TestSigners& signers,
                               const std::string& who);

// Packs a package whose signature was made over `signed_members` but which
// carries `shipped_members`.
std::filesystem::path pack_deb_signed_over(const std::filesystem::path& scratch,
                                           const std::string& name, const DebMembers& shipped,
                                           const DebMembers& signed_members,
                                           const TestSigners& signers);

}  // namespace update_test
