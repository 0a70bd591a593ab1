// Two real accounts on one machine: whatever one of them plants, the other's
// installers land in a folder of that other's own, nothing of the victim's
// changes, and a folder that is not private is refused with a clear answer.
// These cases need root to act as the two accounts; otherwise they skip.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "update_fixture.hpp"
#include "vitrine/process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace update_test;

// "nobody", and an id no account of the machine uses: two identities that
// share nothing with each other or with root.
struct Account {
    uid_t uid;
    std::string name;
};
const Account kAttacker{65534, "attacker"};
const Account kVictim{65533, "victim"};

// The status stays -1 when the command could not be run at all, so a comparison with 0 fails as
// well.
struct Answer {
    int status = -1;
    std::string out;
};

class TwoAccounts : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "acting as two other accounts needs root";
        }
        // The accounts must reach the probe and their folders below.
        fs::permissions(scratch.path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directories(shared);
        // This is mode 1777: anyone may create entries, but only the owner of an entry or of the
        // folder, or root, may rename or remove them.
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        for (const Account& account : {kAttacker, kVictim}) {
            const fs::path home = home_of(account);
            fs::create_directories(home);
            // With mode 0700 on each home, one account cannot reach files in the other's, whatever
            // modes those files have.
            fs::permissions(home, fs::perms::owner_all);
            own(home, account);
        }
    }

    fs::path home_of(const Account& account) const { return scratch.path() / account.name; }

    // lchown changes a symbolic link itself instead of its target. The user id doubles as the
    // group id, so the two accounts share no group either. A failed assertion leaves only this
    // helper, not the calling test.
    static void own(const fs::path& path, const Account& account) {
        ASSERT_EQ(::lchown(path.c_str(), account.uid, account.uid), 0) << path;
    }

    // Runs `argv` as `account` with only HOME and `env` in its environment.
    Answer run_as(const Account& account, const std::vector<std::string>& env,
                  const std::vector<std::string>& argv) const {
        vitrine::process::Spec spec;
        const std::string id = std::to_string(account.uid);
        // The order of the words matters: setpriv changes the identity and drops root's
        // supplementary groups, then "env -i" starts from an empty environment, so a TMPDIR set
        // for the test run cannot leak in. The NAME=VALUE entries must stay ahead of the command,
        // because env takes the first word without "=" as the program.
        spec.argv = {"setpriv",
                     "--reuid=" + id,
                     "--regid=" + id,
                     "--clear-groups",
                     "env",
                     "-i",
                     "HOME=" + home_of(account).string()};
        spec.argv.insert(spec.argv.end(), env.begin(), env.end());
        spec.argv.insert(spec.argv.end(), argv.begin(), argv.end());
        spec.in = spec.out = vitrine::process::Stdio::Capture;
        spec.err = vitrine::process::Stdio::Capture;
        const auto output = vitrine::process::run(spec);
        if (!output) {
            ADD_FAILURE() << output.error();
            return {};
        }
        return {output->status, output->out};
    }

    // The probe gets the file name and the bytes as base64. Its output is the path of the stored
    // installer and a newline, or a line starting with "error: ".
    Answer receive_as(const Account& account, const std::vector<std::string>& env,
                      const std::string& bytes) const {
        return run_as(account, env, {ORVAN_UPDATE_PROBE, "orvan-setup.deb", base64(bytes)});
    }

    ScratchDir scratch;
    fs::path shared = scratch.path() / "shared";  // like /tmp: everyone's, sticky
};

TEST_F(TwoAccounts, ALinkPlantedInASharedFolderChangesNothingOfTheVictims) {
    const fs::path notes = home_of(kVictim) / "notes";
    write_file(notes, "the victim's own notes");
    own(notes, kVictim);
    const fs::path planted = shared / "orvan-update" / "orvan-setup.deb";
    // The attacker creates the folder under the expected name first, open to everyone, and puts a
    // link to the victim's notes where the installer would be written. The word "sh" after the
    // script fills $0, so the three paths arrive as $1 to $3 and need no quoting inside the
    // script.
    ASSERT_EQ(run_as(kAttacker, {},
                     {"sh", "-c", "mkdir -m 0777 \"$1\" && ln -s \"$2\" \"$3\"", "sh",
                      planted.parent_path().string(), notes.string(), planted.string()})
                  .status,
              0);

    const Answer answer = receive_as(kVictim, {"TMPDIR=" + shared.string()}, "page bytes");
    ASSERT_EQ(answer.status, 0) << answer.out;
    // Although TMPDIR names the shared folder, the installer must land under the victim's own
    // home.
    EXPECT_EQ(answer.out,
              (home_of(kVictim) / ".cache/orvan-update/orvan-setup.deb").string() + "\n");
    EXPECT_EQ(read_file(notes), "the victim's own notes");
    // The link must still be there with its old target, which shows it was neither followed nor
    // replaced.
    EXPECT_EQ(fs::read_symlink(planted), notes);
}

TEST_F(TwoAccounts, ASecondAccountUpdatesAfterTheFirstAndNeitherReadsTheOthers) {
    // Both accounts get the same TMPDIR, so a folder made there by the first would stand in the
    // way of the second.
    const std::vector<std::string> env{"TMPDIR=" + shared.string()};
    const Answer first = receive_as(kAttacker, env, "first account's installer");
    const Answer second = receive_as(kVictim, env, "second account's installer");
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_EQ(second.status, 0) << second.out;
    ASSERT_NE(first.out, second.out);
    // Drops the newline that ends the probe's output, leaving the bare path.
    const std::string second_path = second.out.substr(0, second.out.size() - 1);
    EXPECT_EQ(run_as(kVictim, {}, {ORVAN_UPDATE_PROBE, "read", second_path}).out,
              "second account's installer");
    // The victim's read above proves that the file exists and is readable, so this refusal comes
    // from the permissions alone.
    EXPECT_EQ(run_as(kAttacker, {}, {ORVAN_UPDATE_PROBE, "read", second_path}).out,
              "error: Permission denied (os error 13)\n");
    EXPECT_TRUE(fs::is_empty(shared));
}

// A folder in the victim's own place that is not the victim's alone.
struct UnsafeFolder {
    // The name becomes the test's suffix, foreign_owner hands the folder and the file in it to the
    // attacker, and mode is set on the folder exactly.
    const char* name;
    bool foreign_owner;
    fs::perms mode;
};

// GoogleTest finds this overload by argument type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const UnsafeFolder& c, std::ostream* out) {
    *out << c.name;
}

class TwoAccountsFolder : public TwoAccounts, public ::testing::WithParamInterface<UnsafeFolder> {};

TEST_P(TwoAccountsFolder, IsRefusedAndLeftAsItWas) {
    const fs::path place = home_of(kVictim) / "tmp";
    const fs::path folder = place / "orvan-update";
    const fs::path left = folder / "orvan-setup.deb";
    fs::create_directories(folder);
    write_file(left, "what was there");
    // The mode is set explicitly because the one given at creation depends on the umask.
    // Everything is built as root, and ownership is handed over only once the contents are in
    // place.
    fs::permissions(folder, GetParam().mode, fs::perm_options::replace);
    // The parent belongs to the victim in each case, so what is unsafe is the inner folder and not
    // the place TMPDIR names.
    own(place, kVictim);
    own(folder, GetParam().foreign_owner ? kAttacker : kVictim);
    own(left, GetParam().foreign_owner ? kAttacker : kVictim);

    const Answer answer = receive_as(kVictim, {"TMPDIR=" + place.string()}, "page bytes");
    // Here the probe must refuse instead of moving to another folder, unlike the case where TMPDIR
    // is the shared folder.
    EXPECT_EQ(answer.out, "error: update folder not private\n");
    EXPECT_EQ(read_file(left), "what was there");
    EXPECT_EQ(fs::status(folder).permissions(), GetParam().mode);
}

// The modes are 0700, 0770 and 0703. The first case differs from a private folder only in its
// owner, the other two only in their mode, so each check is exercised by itself.
INSTANTIATE_TEST_SUITE_P(
    Folders, TwoAccountsFolder,
    ::testing::Values(
        UnsafeFolder{"OwnedByAnotherAccount", true, fs::perms::owner_all},
        UnsafeFolder{"GroupWritable", false, fs::perms::owner_all | fs::perms::group_all},
        UnsafeFolder{"WritableByOthers", false,
                     fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec}),
    [](const ::testing::TestParamInfo<UnsafeFolder>& info) {
        return std::string(info.param.name);
    });

}  // namespace
