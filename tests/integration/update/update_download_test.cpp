// Receiving an installer in pieces into real files, and starting a checked
// package through a fake xdg-open on PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/build_settings.hpp"
#include "update_fixture.hpp"
#include "updates/update_download.hpp"
#include "updates/update_handover.hpp"
#include "updates/update_launch.hpp"
#include "updates/update_signature.hpp"

namespace {

namespace fs = std::filesystem;
using namespace update_test;
using namespace std::chrono_literals;

// Each test gets an empty slot and a download folder that does not exist yet, so the first begin
// has to create it.
class UpdateDownload : public ::testing::Test {
  protected:
    // A refusal is recorded without ending the test, and the empty path is returned. A total of 0
    // means that no size was announced.
    fs::path begin(const std::string& filename, std::uint64_t total = 0) {
        const auto path = orvan::begin_download(slot, filename, total, directory);
        EXPECT_TRUE(path) << filename << ": " << (path ? "" : path.error());
        return path ? *path : fs::path();
    }
    // Returns the count received so far in this download, not the length of this piece; 0 stands
    // for a refused piece.
    std::uint64_t chunk(const std::string& data) {
        const auto progress = orvan::append_piece(slot, data);
        EXPECT_TRUE(progress) << (progress ? "" : progress.error());
        return progress ? progress->received : 0;
    }

    ScratchDir scratch;
    fs::path directory = scratch.path() / "orvan-update";
    orvan::UpdateSlot slot;
};

TEST_F(UpdateDownload, PiecesAreAppendedAndCounted) {
    const fs::path path = begin("../../Orvan Setup.DEB", 9);
    // The folder parts and the blank are dropped from the name while the upper-case suffix is
    // kept, so the file cannot land outside the download folder.
    EXPECT_EQ(path, directory / "OrvanSetup.DEB");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(chunk("TWFu"), 3u);
    // The first group gives "Man", the line break is skipped, "TWE=" gives "Ma" and everything
    // after the padding is ignored. That adds 5 bytes to the 3 already there.
    const auto progress = orvan::append_piece(slot, "TWFu\r\nTWE=junk");
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->received, 8u);
    EXPECT_EQ(progress->total, 9u);
    // 8 of 9 bytes is 88.9 percent, which is rounded and not cut.
    EXPECT_EQ(progress->percent, 89);
    EXPECT_EQ(chunk("T"), 8u);  // one symbol: nothing appended, still answered
    EXPECT_EQ(read_file(path), "ManManMa");
    const auto incomplete = orvan::complete_download(slot);
    ASSERT_FALSE(incomplete);
    // The file and the count agree on 8 bytes, but 9 were announced; this error differs from the
    // one for a file that does not match the count.
    EXPECT_EQ(incomplete.error(), "size mismatch");
}

TEST_F(UpdateDownload, ASecondBeginStartsAfreshAndKeepsTheFirstFile) {
    const fs::path first = begin("first.exe");
    chunk("TWFu");
    const fs::path second = begin("second.msi");
    // The count starts again from zero, while the first file keeps its bytes on disk.
    EXPECT_EQ(slot.pending->received, 0u);
    EXPECT_EQ(read_file(first), "Man");
    EXPECT_EQ(chunk("TQ=="), 1u);
    EXPECT_EQ(read_file(second), "M");
    // The same name again truncates the file.
    begin("second.msi");
    EXPECT_EQ(fs::file_size(second), 0u);
}

TEST_F(UpdateDownload, RefusalsLeaveTheSlotAsItWas) {
    // The slot is still empty and "?" is no base64 symbol, so two errors apply and the decoding
    // error has to win.
    const auto bad_base64 = orvan::append_piece(slot, "TW?u");
    ASSERT_FALSE(bad_base64);
    EXPECT_EQ(bad_base64.error(), "bad base64");  // before the empty slot is noticed
    const auto nothing = orvan::append_piece(slot, "TWFu");
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error(), "no download in progress");
    const auto no_install = orvan::complete_download(slot);
    ASSERT_FALSE(no_install);
    EXPECT_EQ(no_install.error(), "no download in progress");

    // The first name has no ASCII character but a blank, so no usable name is left. A bare ".exe"
    // counts as an unsupported kind, not as a bad name, and so does a suffix outside the accepted
    // ones.
    for (const auto& [name, error] : {std::pair{"\xd9\x85 \xd9\x86", "bad installer name"},
                                      std::pair{".exe", "unsupported installer kind"},
                                      std::pair{"orvan.tar.gz", "unsupported installer kind"}}) {
        const auto refused = orvan::begin_download(slot, name, 0, directory);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error(), error);
    }
    EXPECT_FALSE(slot.pending);
}

TEST_F(UpdateDownload, FileSystemErrorsAreTheSystemsText) {
    write_file(scratch.path() / "blocker", "a file where the folder should be");
    // The download folder is given as a path that is a regular file, so the system answers with
    // ENOTDIR, number 20.
    const auto refused = orvan::begin_download(slot, "a.deb", 0, scratch.path() / "blocker");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Not a directory (os error 20)");

    const fs::path path = begin("a.deb");
    chunk("TWFu");
    fs::remove(path);
    // Appending must not create the file anew, or the download would go on without its first 3
    // bytes. The failed piece leaves the count at 3.
    const auto gone = orvan::append_piece(slot, "TWFu");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "No such file or directory (os error 2)");
    EXPECT_EQ(slot.pending->received, 3u);
    const auto missing = orvan::complete_download(slot);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "incomplete download");
}

TEST_F(UpdateDownload, InstallNeedsTheWholeFile) {
    const fs::path path = begin("a.deb");
    // Nothing has arrived yet, and an empty download is refused even though no size was announced.
    const auto empty = orvan::complete_download(slot);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), "incomplete download");
    chunk("TWFu");
    // The file now has 12 bytes while the slot has counted 3, so the two lengths disagree.
    write_file(path, "Man and more");  // grown behind the slot's back
    const auto grown = orvan::complete_download(slot);
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.error(), "incomplete download");
    // Back at 3 bytes the same slot completes, so the earlier refusals did not end the download.
    write_file(path, "Man");
    const auto whole = orvan::complete_download(slot);  // total 0: any length that matches
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->download.path, path);
    EXPECT_TRUE(slot.pending);  // the slot keeps it
}

// A fake xdg-open first on PATH records its arguments.
class InstallerStart : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(bin);
        // The script prints each argument on a line of its own into a .part file and then renames
        // it, so a waiting test never sees a half-written record.
        write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.string() +
                                         ".part\"\nmv \"" + record.string() + ".part\" \"" +
                                         record.string() + "\"\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // Saved before PATH is changed, both to build the new value and to let TearDown restore it
        // for later tests in the same process.
        old_path = std::getenv("PATH");
        ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", old_path.c_str(), 1); }

    // Waits up to 5 seconds (200 times 25 ms), because the opener runs as a separate process and
    // may finish after start_installer returns.
    std::string wait_for_record() const {
        for (int i = 0; i < 200 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(25ms);
        }
        return read_file(record);
    }

    ScratchDir scratch;
    fs::path bin = scratch.path() / "bin";
    fs::path record = scratch.path() / "xdg-open.args";
    std::string old_path;
};

TEST_F(InstallerStart, ACheckedPackageIsOpenedWithXdgOpen) {
    TestSigners signers(scratch.path());
    // The source name contains a blank and differs from the name announced below, so later paths
    // come from the download and not from this file.
    const fs::path deb = pack_deb(scratch.path(), "orvan update.deb",
                                  make_deb_members(scratch.path()), signers, "signer");
    // Received in pieces like the page sends it.
    orvan::UpdateSlot slot;
    const std::string bytes = read_file(deb);
    const auto path =
        orvan::begin_download(slot, "orvan_2.0_all.deb", bytes.size(), scratch.path() / "dl");
    ASSERT_TRUE(path);
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 300 is a multiple of 3, so each full piece becomes 400 symbols without padding and only the
    // last piece can end in "=".
    for (std::size_t at = 0; at < bytes.size(); at += 300) {
        const std::string part = bytes.substr(at, 300);
        std::string encoded;
        for (std::size_t i = 0; i < part.size(); i += 3) {
            // The cast to unsigned char matters: where char is signed, a byte above 0x7f would
            // turn negative and spoil the upper bits of the group.
            std::uint32_t group = static_cast<unsigned char>(part[i]) << 16;
            group |= i + 1 < part.size() ? static_cast<unsigned char>(part[i + 1]) << 8 : 0;
            group |= i + 2 < part.size() ? static_cast<unsigned char>(part[i + 2]) : 0;
            // n bytes need n + 1 symbols. For "Ma" the group is 0x4D6100 and symbols is 3, so the
            // loop emits the indexes 19, 22 and 4, which are T, W and E, and fills up with "=".
            const std::size_t symbols = std::min<std::size_t>(part.size() - i, 3) + 1;
            for (std::size_t s = 0; s < 4; ++s) {
                encoded += s < symbols ? kAlphabet[(group >> (18 - 6 * s)) & 63] : '=';
            }
        }
        ASSERT_TRUE(orvan::append_piece(slot, encoded));
    }
    const auto whole = orvan::complete_download(slot);
    ASSERT_TRUE(whole) << whole.error();
    // The order counts: the signature is checked on the completed file first, and only then is it
    // handed over and started from its new path.
    ASSERT_TRUE(orvan::verify_installer_signature(whole->file.get(), "orvan_2.0_all.deb",
                                                  support::build_settings::installer_signer_key()));
    const auto handed = orvan::hand_over_installer(*whole);
    ASSERT_TRUE(handed) << handed.error();
    // The handover places the file in a "checked" folder below the download folder, under the
    // received name.
    EXPECT_EQ(handed->path, scratch.path() / "dl/checked/orvan_2.0_all.deb");
    ASSERT_TRUE(orvan::start_installer(orvan::installer_launch_command(handed->path)));
    // The record holds one line, so xdg-open was given the path as its single argument.
    EXPECT_EQ(wait_for_record(), handed->path.string() + "\n");
    EXPECT_EQ(read_file(handed->path), bytes);
}

TEST_F(InstallerStart, AMissingXdgOpenIsReported) {
    ::setenv("PATH", (scratch.path() / "empty").c_str(), 1);
    // The package path plays no part here: PATH names a folder that was never created, so the
    // lookup of xdg-open is what fails, and the error comes back from the call itself.
    const auto started = orvan::start_installer(orvan::installer_launch_command("/tmp/a.deb"));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "Failed to start installer: No such file or directory (os error 2)");
}

}  // namespace
