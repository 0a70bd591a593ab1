// What passed its check is what starts: the installer is checked from its
// open file and moved where the page's later commands cannot reach it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/build_settings.hpp"
#include "update_fixture.hpp"
#include "updates/update_download.hpp"
#include "updates/update_handover.hpp"
#include "updates/update_signature.hpp"

namespace {

namespace fs = std::filesystem;
using namespace update_test;

class Handover : public ::testing::Test {
  protected:
    // Receives `bytes` as the page would and answers the whole download.
    orvan::CompleteDownload receive(const std::string& bytes) {
        EXPECT_TRUE(orvan::begin_download(slot, "orvan.deb", bytes.size(), folder));
        EXPECT_TRUE(orvan::append_piece(slot, base64(bytes)));
        auto whole = orvan::complete_download(slot);
        EXPECT_TRUE(whole) << whole.error();
        return whole ? std::move(*whole) : orvan::CompleteDownload{};
    }
    bool passes(const orvan::CompleteDownload& whole) const {
        return static_cast<bool>(orvan::verify_installer_signature(
            whole.file.get(), "orvan.deb", support::build_settings::installer_signer_key()));
    }

    ScratchDir scratch;
    TestSigners signers{scratch.path()};
    DebMembers members = make_deb_members(scratch.path());
    std::string signed_deb =
        read_file(pack_deb(scratch.path(), "signed.deb", members, signers, "signer"));
    fs::path folder = scratch.path() / "orvan-update";
    fs::path checked = folder / "checked/orvan.deb";
    orvan::UpdateSlot slot;
};

TEST_F(Handover, TheCheckedInstallerIsOutOfThePagesReach) {
    const orvan::CompleteDownload whole = receive(signed_deb);
    ASSERT_TRUE(passes(whole));
    const auto handed = orvan::hand_over_installer(whole);
    ASSERT_TRUE(handed) << handed.error();
    EXPECT_EQ(handed->path, checked);
    EXPECT_FALSE(fs::exists(folder / "orvan.deb"));

    // The page's later commands find no file to change, and a new download
    // of the same name leaves the checked one as it was.
    const auto appended = orvan::append_piece(slot, base64("evil"));
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error(), "No such file or directory (os error 2)");
    receive("evil bytes");
    EXPECT_EQ(read_file(checked), signed_deb);
}

TEST_F(Handover, AFileSwappedInAfterTheCheckIsNotHandedOver) {
    const orvan::CompleteDownload whole = receive(signed_deb);
    const fs::path swapped = scratch.path() / "swapped";
    write_file(swapped, "unchecked bytes");
    fs::rename(swapped, folder / "orvan.deb");
    ASSERT_TRUE(passes(whole));  // the open file is the checked one
    const auto handed = orvan::hand_over_installer(whole);
    ASSERT_FALSE(handed);
    EXPECT_EQ(handed.error(), "installer signature not accepted");
    EXPECT_FALSE(fs::exists(checked));
    EXPECT_EQ(read_file(folder / "orvan.deb"), "unchecked bytes");
}

TEST_F(Handover, AnInstallerThatDidNotStartIsPutBack) {
    const orvan::CompleteDownload whole = receive(signed_deb);
    const auto handed = orvan::hand_over_installer(whole);
    ASSERT_TRUE(handed);
    orvan::take_back_installer(whole, *handed);
    EXPECT_FALSE(fs::exists(checked));
    const auto again = orvan::complete_download(slot);
    ASSERT_TRUE(again) << again.error();
    EXPECT_TRUE(passes(*again));
}

}  // namespace
