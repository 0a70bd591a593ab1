// An AppImage passes only when the signature in its ELF section is good over
// the whole file and made by the publisher the build accepts; a passed one is
// made executable by its user alone and starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "appimage_fixture.hpp"
#include "support/build_settings.hpp"
#include "updates/update_download.hpp"
#include "updates/update_handover.hpp"
#include "updates/update_launch.hpp"
#include "updates/update_signature.hpp"

namespace {

namespace fs = std::filesystem;
using namespace update_test;
using namespace std::chrono_literals;

// Scratch folder, signers and file builders for one case. The scratch folder is declared before
// the signers because they are constructed from its path.
class AppImageFiles {
  public:
    // The file name depends only on the signer, so a second call with the same `who` overwrites
    // the earlier file.
    fs::path signed_by(const std::string& who,
                       const fs::path& runtime = ORVAN_FAKE_APPIMAGE_RUNTIME) {
        const fs::path file = make_appimage(scratch.path(), "Orvan-" + who + ".AppImage",
                                            "squashfs image stand-in", runtime);
        sign_appimage(file, signers, who);
        return file;
    }
    // The fake runtime rewritten by objcopy with `arguments`.
    fs::path runtime_with(const std::vector<std::string>& arguments) {
        // The counter is shared with section_file and keeps names apart within one scratch folder.
        // A case that needs both gets section-1 and then runtime-2, since the section file is made
        // while the arguments are evaluated.
        const fs::path runtime = scratch.path() / ("runtime-" + std::to_string(++made_));
        std::vector<std::string> argv{"objcopy"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.insert(argv.end(), {ORVAN_FAKE_APPIMAGE_RUNTIME, runtime.string()});
        run_ok(argv);
        return runtime;
    }
    // A file of `size` zero bytes for objcopy to use as section contents; size 0 yields an empty
    // section.
    fs::path section_file(std::size_t size) {
        const fs::path file = scratch.path() / ("section-" + std::to_string(++made_));
        write_file(file, std::string(size, '\0'));
        return file;
    }

    ScratchDir scratch;
    TestSigners signers{scratch.path()};

  private:
    int made_ = 0;
};

// `make` is a function so that files are built inside the running test, with that test's own
// scratch folder and signers, and not while the static table is initialised.
struct AppImageCase {
    const char* name;
    std::function<fs::path(AppImageFiles&)> make;
    bool accepted;
};

// Flipping the lowest bit is certain to change the byte: the payload's final "n" (0x6e) becomes
// "o" (0x6f). The offset must name an existing byte. The file length stays the same.
void flip_byte(const fs::path& file, std::uint64_t offset) {
    std::string byte = read_file(file).substr(offset, 1);
    byte[0] = static_cast<char>(byte[0] ^ 0x01);
    patch_file(file, offset, byte);
}

const AppImageCase kCases[] = {
    {"SignedByThePublisher", [](AppImageFiles& f) { return f.signed_by("signer"); }, true},
    {"OlderLayoutWithoutKeySection",
     [](AppImageFiles& f) {
         // sign_appimage skips the key when its section is absent, so the digest then covers a
         // copy with only the signature section zeroed.
         return f.signed_by("signer", f.runtime_with({"--remove-section", ".sig_key"}));
     },
     true},
    {"Unsigned",
     [](AppImageFiles& f) { return make_appimage(f.scratch.path(), "Unsigned.AppImage"); }, false},
    {"WithoutSignatureSection",
     [](AppImageFiles& f) {
         // This case uses make_appimage directly, because sign_appimage asserts that the signature
         // section exists and would mark the test as failed.
         const fs::path runtime =
             f.runtime_with({"--remove-section", ".sha256_sig", "--remove-section", ".sig_key"});
         return make_appimage(f.scratch.path(), "Bare.AppImage", "payload", runtime);
     },
     false},
    {"SignedByAnotherKey", [](AppImageFiles& f) { return f.signed_by("other"); }, false},
    {"PayloadTamperedAfterSigning",
     [](AppImageFiles& f) {
         const fs::path file = f.signed_by("signer");
         // The last byte belongs to the payload, which lies outside both sections and so counts
         // towards the signed digest.
         flip_byte(file, fs::file_size(file) - 1);
         return file;
     },
     false},
    {"ProgramTamperedAfterSigning",
     [](AppImageFiles& f) {
         const fs::path file = f.signed_by("signer");
         // Eight bytes into .text is program code, so this covers a change in the ELF part as the
         // case before covers the payload.
         flip_byte(file, section_range(file, ".text")->offset + 8);
         return file;
     },
     false},
    {"PayloadCutAfterSigning",
     [](AppImageFiles& f) {
         const fs::path file = f.signed_by("signer");
         fs::resize_file(file, fs::file_size(file) - 1);
         return file;
     },
     false},
    {"PayloadGrownAfterSigning",
     [](AppImageFiles& f) {
         const fs::path file = f.signed_by("signer");
         // The extra bytes go behind the payload, so the section offsets and the signature itself
         // stay as they were.
         write_file(file, read_file(file) + "more");
         return file;
     },
     false},
    {"CutInsideTheProgram",
     [](AppImageFiles& f) {
         const fs::path file = f.signed_by("signer");
         // The payload is only 23 bytes and the runtime reserves over 9000 for its sections, so
         // half the file length falls inside the runtime.
         fs::resize_file(file, fs::file_size(file) / 2);
         return file;
     },
     false},
    {"SignatureSectionEmpty",
     [](AppImageFiles& f) {
         // The file stays unsigned, since a signature could not fit into a section of 0 bytes and
         // padded() would report a failure.
         const fs::path runtime =
             f.runtime_with({"--update-section", ".sha256_sig=" + f.section_file(0).string()});
         return make_appimage(f.scratch.path(), "Empty.AppImage", "payload", runtime);
     },
     false},
    {"SignatureSectionOversized",
     [](AppImageFiles& f) {
         // The section grows from 1024 to 131072 bytes before signing. The signature is made in
         // the usual way over this very file, so the size of the section is what sets it apart
         // from the accepted case.
         return f.signed_by("signer",
                            f.runtime_with({"--update-section",
                                            ".sha256_sig=" + f.section_file(128 * 1024).string()}));
     },
     false},
    {"KeySectionOversized",
     [](AppImageFiles& f) {
         // The same idea for the key: 1048576 bytes in place of 8192, again in place before the
         // file is signed.
         return f.signed_by("signer",
                            f.runtime_with({"--update-section",
                                            ".sig_key=" + f.section_file(1024 * 1024).string()}));
     },
     false},
    {"SignatureSectionTwice",
     [](AppImageFiles& f) {
         // Renaming the key section leaves two sections called .sha256_sig. section_range returns
         // the first that readelf lists, so one of them gets the signature, and no key is written
         // because .sig_key is gone.
         return f.signed_by("signer", f.runtime_with({"--rename-section", ".sig_key=.sha256_sig"}));
     },
     false},
    {"DebianPackageNamedAppImage",
     [](AppImageFiles& f) {
         // The package is packed with the accepted signer, so what is wrong is that its contents
         // do not match the kind its name claims.
         const DebMembers members = make_deb_members(f.scratch.path());
         return pack_deb(f.scratch.path(), "Package.AppImage", members, f.signers, "signer");
     },
     false},
};

void PrintTo(const AppImageCase& c, std::ostream* out) {
    *out << c.name;
}

class AppImageSignature : public ::testing::TestWithParam<AppImageCase> {};

TEST_P(AppImageSignature, IsAcceptedOnlyWhenWholeAndSignedByThePublisher) {
    AppImageFiles files;
    const fs::path file = GetParam().make(files);
    // A failed assertion in a helper leaves only that helper. Without this check a badly built
    // file would be refused for the wrong reason, and the cases that expect a refusal would pass.
    ASSERT_FALSE(::testing::Test::HasFailure()) << "the case could not be built";
    const auto verdict =
        orvan::verify_installer_signature(file, support::build_settings::installer_signer_key());
    EXPECT_EQ(static_cast<bool>(verdict), GetParam().accepted);
    if (!verdict) {
        // Each refusal carries the same text, whichever check failed.
        EXPECT_EQ(verdict.error(), "installer signature not accepted");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AppImageSignature, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AppImageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AppImageStart, APassedAppImageIsMadeExecutableByItsUserAndStarts) {
    AppImageFiles files;
    const std::string bytes = read_file(files.signed_by("signer"));
    const fs::path record = files.scratch.path() / "started";
    // Must be set before the start, because the launched program inherits it and the fake runtime
    // exits with 1 when it is missing.
    const ScopedEnv env{{"ORVAN_FAKE_APPIMAGE_RECORD", record.string()}};
    orvan::UpdateSlot slot;
    ASSERT_TRUE(orvan::begin_download(slot, "Orvan-2.0.AppImage", bytes.size(),
                                      files.scratch.path() / "dl"));
    // The whole file goes in as one piece; the package test in the download tests covers many
    // pieces.
    ASSERT_TRUE(orvan::append_piece(slot, base64(bytes)));
    const auto whole = orvan::complete_download(slot);
    ASSERT_TRUE(whole) << whole.error();
    // This overload takes the file held by the completed download and not a path, so the name is
    // passed beside it.
    ASSERT_TRUE(orvan::verify_installer_signature(whole->file.get(), "Orvan-2.0.AppImage",
                                                  support::build_settings::installer_signer_key()));
    const auto handed = orvan::hand_over_installer(*whole);
    ASSERT_TRUE(handed) << handed.error();
    struct stat status {};
    ASSERT_EQ(::stat(handed->path.c_str(), &status), 0);
    // The mask removes the file type but keeps the set-id and sticky bits, so the mode must be
    // exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(S_IRWXU));

    ASSERT_TRUE(orvan::start_installer(orvan::installer_launch_command(handed->path)));
    // The program runs on its own, so the test polls for up to 10 seconds (400 times 25 ms). The
    // runtime renames a finished file into place, so a record that exists is complete.
    for (int i = 0; i < 400 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(25ms);
    }
    EXPECT_EQ(read_file(record), handed->path.string() + "\n");
}

}  // namespace
