// Only a Debian package whose origin signature is good and made by the
// publisher the build accepts passes; nothing else does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/build_settings.hpp"
#include "update_fixture.hpp"
#include "updates/update_signature.hpp"

namespace {

namespace fs = std::filesystem;
using namespace update_test;

class InstallerSignature : public ::testing::Test {
  protected:
    bool accepted(const fs::path& path) const {
        // Checks by path, against the signer key set when the build was configured.
        const auto verdict = orvan::verify_installer_signature(
            path, support::build_settings::installer_signer_key());
        if (!verdict) {
            // Every refusal must give this same text, so a test cannot learn from it which check
            // failed. Each refused package is therefore built with a single thing wrong.
            EXPECT_EQ(verdict.error(), "installer signature not accepted");
        }
        return static_cast<bool>(verdict);
    }

    ScratchDir scratch;
    // Declared after scratch, so it is destroyed first and can stop its agent while the key home
    // still exists.
    TestSigners signers{scratch.path()};
    DebMembers members = make_deb_members(scratch.path());
};

TEST_F(InstallerSignature, APackageSignedByTheAcceptedPublisherPasses) {
    // With an empty key nothing passes, so a build configured without one stops here with a clear
    // cause.
    ASSERT_FALSE(support::build_settings::installer_signer_key().empty());
    EXPECT_TRUE(
        accepted(pack_deb(scratch.path(), "orvan_2.0_all.deb", members, signers, "signer")));
    // The letter case of the ending does not matter.
    EXPECT_TRUE(
        accepted(pack_deb(scratch.path(), "Orvan_2.0_all.DEB", members, signers, "signer")));
}

TEST_F(InstallerSignature, PackagesNotProvenToComeFromThePublisherAreRefused) {
    EXPECT_FALSE(accepted(pack_deb(scratch.path(), "other.deb", members, signers, "other")));
    EXPECT_FALSE(accepted(pack_deb(scratch.path(), "unsigned.deb", members, signers, "")));

    DebMembers tampered = members;
    // Flips one bit in the last byte, keeping the size, while the signature still covers the
    // untouched members.
    tampered.data_tar.back() ^= 0x01;
    EXPECT_FALSE(
        accepted(pack_deb_signed_over(scratch.path(), "tampered.deb", tampered, members, signers)));
    DebMembers swapped_version = members;
    // Same length as "2.0\n", so only the content differs. It shows that the signature has to
    // cover the small version member too, not just the archives.
    swapped_version.debian_binary = "2.1\n";
    EXPECT_FALSE(accepted(
        pack_deb_signed_over(scratch.path(), "version.deb", swapped_version, members, signers)));
}

TEST_F(InstallerSignature, ARepackedOrDamagedArchiveIsRefused) {
    const fs::path good = pack_deb(scratch.path(), "good.deb", members, signers, "signer");
    const std::string bytes = read_file(good);

    // An extra member after the signed ones would go unchecked.
    const fs::path extra_member = scratch.path() / "extra";
    write_file(extra_member, "payload");
    const fs::path extra = scratch.path() / "extra.deb";
    fs::copy_file(good, extra);
    // "q" appends without touching what is there, so the signed members and their signature stay
    // valid and the added member is the only ground for refusal.
    run_ok({"ar", "q", extra.string(), extra_member.string()});
    EXPECT_FALSE(accepted(extra));

    const fs::path cut = scratch.path() / "cut.deb";
    // The signature is the last member, so the cut falls at its end, not in the signed members.
    write_file(cut, bytes.substr(0, bytes.size() - 40));
    EXPECT_FALSE(accepted(cut));

    const fs::path not_ar = scratch.path() / "plain.deb";
    write_file(not_ar, "not an archive at all");
    EXPECT_FALSE(accepted(not_ar));
    EXPECT_FALSE(accepted(scratch.path() / "missing.deb"));
}

TEST_F(InstallerSignature, KindsThatCannotBeCheckedHereAreRefused) {
    const fs::path good = pack_deb(scratch.path(), "good.deb", members, signers, "signer");
    for (const char* name : {"setup.exe", "setup.msi"}) {
        const fs::path renamed = scratch.path() / name;
        // The bytes are those of a good package; only the ending of the name differs.
        fs::copy_file(good, renamed);
        EXPECT_FALSE(accepted(renamed)) << name;
    }
}

TEST_F(InstallerSignature, WithoutAConfiguredPublisherNothingPasses) {
    const fs::path good = pack_deb(scratch.path(), "good.deb", members, signers, "signer");
    // The package itself is good, so the refusal can come only from the empty key.
    const auto verdict = orvan::verify_installer_signature(good, "");
    ASSERT_FALSE(verdict);
    EXPECT_EQ(verdict.error(), "installer signature not accepted");
}

TEST_F(InstallerSignature, TheUsersKeyringAndTemporaryFolderAreLeftAlone) {
    const fs::path home = std::getenv("HOME");
    // A temporary folder of the test's own starts out empty, so anything the check leaves behind
    // shows up at the end.
    const fs::path tmp = scratch.path() / "tmp";
    fs::create_directories(tmp);
    const fs::path good = pack_deb(scratch.path(), "good.deb", members, signers, "signer");
    const char* old_tmpdir = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the pointer. The pointer itself is later only
    // compared with null, to tell unset from empty.
    const std::string saved = old_tmpdir != nullptr ? old_tmpdir : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    EXPECT_TRUE(accepted(good));
    // A refused package is tried as well, since cleaning up must not depend on the check
    // succeeding.
    EXPECT_FALSE(accepted(pack_deb(scratch.path(), "other.deb", members, signers, "other")));
    if (old_tmpdir != nullptr) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    // Expects the account running the tests to have no ".gnupg" beforehand; an existing one fails
    // the test even if the check never touched it.
    EXPECT_FALSE(fs::exists(home / ".gnupg"));
    EXPECT_TRUE(fs::is_empty(tmp));
}

}  // namespace
