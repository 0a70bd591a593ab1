// The folder installers are received into is the user's alone: where it is
// made, what an existing one must be, and how the file in it is made afresh.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "update_fixture.hpp"
#include "updates/update_download.hpp"
#include "updates/update_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace update_test;

// Used as both user and group id for folders that must not belong to the account running the
// tests.
constexpr uid_t kOtherAccount = 65534;

fs::perms mode_of(const fs::path& path) {
    // symlink_status looks at the entry itself, so a link in place of a folder or file does not
    // show its target's mode.
    return fs::symlink_status(path).permissions();
}

fs::path made_dir(const fs::path& path, fs::perms mode) {
    fs::create_directories(path);
    // create_directories is subject to the umask and leaves an existing folder's mode alone, so
    // the wanted mode is set explicitly.
    fs::permissions(path, mode, fs::perm_options::replace);
    return path;
}

// Where installers go for a given environment. Each case gets a scratch
// folder with "own" (the user's, 0700), "sticky" (everyone's, like /tmp),
// "group" (group-writable) and "foreign" (another account's) folders.
struct PlaceCase {
    const char* name;
    // A nullopt here means the variable is unset during the case, not left as the machine has it.
    std::optional<std::string> tmpdir, cache, home, runtime;  // below the scratch folder
    std::optional<std::string> expected;                      // nullopt: no place at all
    // Comes last with a default, so that only the cases that need another account's folder have to
    // mention it.
    bool needs_root = false;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of a dump
// of its bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdatePlace : public ::testing::TestWithParam<PlaceCase> {
  protected:
    void SetUp() override {
        made_dir(scratch.path() / "own", fs::perms::owner_all);
        made_dir(scratch.path() / "sticky", fs::perms::all | fs::perms::sticky_bit);
        made_dir(scratch.path() / "group", fs::perms::owner_all | fs::perms::group_all);
        made_dir(scratch.path() / "home", fs::perms::owner_all);
        made_dir(scratch.path() / "foreign", fs::perms::owner_all);
        // Only root may give a folder away. For other users "foreign" stays their own, which is
        // why the case that relies on it is skipped.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown((scratch.path() / "foreign").c_str(), kOtherAccount, kOtherAccount),
                      0);
        }
    }
    // A value of the case as the environment gets it: below the scratch
    // folder, except one starting with "./", which is given as it stands.
    std::optional<std::string> under(const std::optional<std::string>& value) const {
        // "home/cache" becomes an absolute path below the scratch folder, while "./" stays
        // relative so that a relative TMPDIR can be tried.
        if (!value || value->starts_with("./")) {
            return value;
        }
        return (scratch.path() / *value).string();
    }

    ScratchDir scratch;
};

TEST_P(UpdatePlace, IsTheFirstPlaceOfTheUsersOwn) {
    const PlaceCase& c = GetParam();
    if (c.needs_root && ::geteuid() != 0) {
        GTEST_SKIP() << "a folder of another account needs root to make";
    }
    // All four variables are set or unset together, so nothing from the machine's own environment
    // can decide the outcome. They must stay in force until update_directory has answered.
    const ScopedEnv env{{"TMPDIR", under(c.tmpdir)},
                        {"XDG_CACHE_HOME", under(c.cache)},
                        {"HOME", under(c.home)},
                        {"XDG_RUNTIME_DIR", under(c.runtime)}};
    const std::optional<fs::path> place = orvan::update_directory();
    if (!c.expected) {
        EXPECT_FALSE(place) << *place;
        return;
    }
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, scratch.path() / *c.expected);
}

// The expected order is TMPDIR, XDG_CACHE_HOME, ".cache" below HOME, then XDG_RUNTIME_DIR. In
// GroupWritableTmpdirIsPassedOver, "group" is rejected and no cache is set, so HOME gives
// "home/.cache/orvan-update". In RuntimeFolderLast both "sticky" entries are rejected and HOME is
// unset, which leaves "own". SetUp makes none of the cache folders below "home", so those cases
// start with the folder missing.
INSTANTIATE_TEST_SUITE_P(
    Environments, UpdatePlace,
    ::testing::Values(
        PlaceCase{"OwnTmpdir", "own", "home/cache", "home", "own", "own/orvan-update"},
        PlaceCase{"SharedTmpdirIsPassedOver", "sticky", "home/cache", "home", std::nullopt,
                  "home/cache/orvan-update"},
        PlaceCase{"GroupWritableTmpdirIsPassedOver", "group", std::nullopt, "home", std::nullopt,
                  "home/.cache/orvan-update"},
        PlaceCase{"ForeignTmpdirIsPassedOver", "foreign", "own", std::nullopt, std::nullopt,
                  "own/orvan-update", true},
        PlaceCase{"RelativeTmpdirIsPassedOver", "./", "own", std::nullopt, std::nullopt,
                  "own/orvan-update"},
        PlaceCase{"MissingCacheIsMade", std::nullopt, "home/new-cache", std::nullopt, std::nullopt,
                  "home/new-cache/orvan-update"},
        PlaceCase{"RuntimeFolderLast", "sticky", "sticky", std::nullopt, "own", "own/orvan-update"},
        PlaceCase{"NoPlaceOfTheUsersOwn", "sticky", "group", std::nullopt, "sticky", std::nullopt}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// An existing update folder in a place of the user's own.
struct FolderCase {
    const char* name;
    // Gets the path of a folder that does not exist yet and puts there whatever the case is about;
    // doing nothing is a case too.
    std::function<void(const fs::path& folder)> make;
    // Compared as the exact text, so rewording the error in the update code means changing the
    // cases as well.
    std::optional<std::string> error;  // nullopt: accepted
    bool needs_root = false;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateFolder : public ::testing::TestWithParam<FolderCase> {
  protected:
    ScratchDir scratch;
    // Initialised from scratch, which therefore has to be declared before it.
    fs::path folder = scratch.path() / "orvan-update";
    orvan::UpdateSlot slot;
};

TEST_P(UpdateFolder, IsUsedOnlyWhenTheUsersAlone) {
    const FolderCase& c = GetParam();
    if (c.needs_root && ::geteuid() != 0) {
        GTEST_SKIP() << "a folder of another account needs root to make";
    }
    c.make(folder);
    const auto path = orvan::begin_download(slot, "orvan.deb", 0, folder);
    if (c.error) {
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error(), *c.error);
        // A refusal must leave no half-begun download in the slot for later pieces to be added to.
        EXPECT_FALSE(slot.pending);
        // For the symbolic link case this path leads through the link, so it also shows that
        // nothing was made in the link's target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "orvan.deb")));
        return;
    }
    ASSERT_TRUE(path) << path.error();
    // Holds for a folder just made and for one that stood there with mode 0755: both end up as
    // 0700, with the file in it at 0600.
    EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
    EXPECT_EQ(mode_of(*path), fs::perms::owner_read | fs::perms::owner_write);
}

// The cases separate reading from writing. A folder others can read (0755) is accepted and closed,
// while one others can write to (0770 or 0703) is refused outright, not repaired.
INSTANTIATE_TEST_SUITE_P(
    Folders, UpdateFolder,
    ::testing::Values(FolderCase{"Missing", [](const fs::path&) {}, std::nullopt},
                      FolderCase{"ReadableByOthersIsClosed",
                                 [](const fs::path& f) {
                                     made_dir(f, fs::perms::owner_all | fs::perms::group_read |
                                                     fs::perms::group_exec |
                                                     fs::perms::others_read |
                                                     fs::perms::others_exec);
                                 },
                                 std::nullopt},
                      FolderCase{"GroupWritable",
                                 [](const fs::path& f) {
                                     made_dir(f, fs::perms::owner_all | fs::perms::group_all);
                                 },
                                 "update folder not private"},
                      FolderCase{"WritableByOthers",
                                 [](const fs::path& f) {
                                     made_dir(f, fs::perms::owner_all | fs::perms::others_write |
                                                     fs::perms::others_exec);
                                 },
                                 "update folder not private"},
                      FolderCase{
                          "SymbolicLinkToAFolder",
                          [](const fs::path& f) {
                              // The target is the user's own with mode 0700, so the link itself is
                              // the only ground for refusal.
                              fs::create_directory_symlink(
                                  made_dir(f.parent_path() / "elsewhere", fs::perms::owner_all), f);
                          },
                          "update folder not private"},
                      FolderCase{"OwnedByAnotherAccount",
                                 [](const fs::path& f) {
                                     // The mode is the accepted 0700, which leaves the owner as
                                     // the only thing wrong.
                                     made_dir(f, fs::perms::owner_all);
                                     ASSERT_EQ(::chown(f.c_str(), kOtherAccount, kOtherAccount), 0);
                                 },
                                 "update folder not private", true}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(UpdateFile, IsMadeAfreshWhateverStoodUnderItsName) {
    ScratchDir scratch;
    const fs::path folder = made_dir(scratch.path() / "orvan-update", fs::perms::owner_all);
    const fs::path precious = scratch.path() / "precious";
    write_file(precious, "not to be touched");
    fs::create_symlink(precious, folder / "link.deb");
    write_file(folder / "leftover.deb", "an earlier run's bytes");
    const fs::path hard = folder / "hard.deb";
    // A hard link is a regular file with nothing to tell it from the original, so truncating it in
    // place would wipe "precious". A refusal to follow symbolic links would not help here; the old
    // name has to go and a new file be made.
    fs::create_hard_link(precious, hard);

    orvan::UpdateSlot slot;
    // One slot serves all three downloads, and none is completed, so each begin also has to
    // replace the download before it.
    for (const char* name : {"link.deb", "leftover.deb", "hard.deb"}) {
        const auto path = orvan::begin_download(slot, name, 0, folder);
        ASSERT_TRUE(path) << name << ": " << path.error();
        ASSERT_TRUE(orvan::append_piece(slot, base64("page bytes")));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*path))) << name;
        EXPECT_EQ(mode_of(*path), fs::perms::owner_read | fs::perms::owner_write) << name;
        EXPECT_EQ(read_file(*path), "page bytes") << name;
    }
    // Fails if bytes went through either the symbolic or the hard link, as both lead to this file.
    EXPECT_EQ(read_file(precious), "not to be touched");
}

TEST(UpdateFile, AppendingNeverFollowsALinkPutInItsPlace) {
    ScratchDir scratch;
    const fs::path folder = scratch.path() / "orvan-update";
    const fs::path precious = scratch.path() / "precious";
    write_file(precious, "not to be touched");
    orvan::UpdateSlot slot;
    const auto path = orvan::begin_download(slot, "a.deb", 0, folder);
    ASSERT_TRUE(path);
    // The swap happens between begin and append, so the checks made when the download began cannot
    // catch it; the append has to notice by itself.
    fs::remove(*path);
    fs::create_symlink(precious, *path);
    const auto refused = orvan::append_piece(slot, base64("page bytes"));
    ASSERT_FALSE(refused);
    // This is the text for ELOOP with its Linux number, so the expectation is tied to that
    // platform.
    EXPECT_EQ(refused.error(), "Too many levels of symbolic links (os error 40)");
    EXPECT_EQ(read_file(precious), "not to be touched");
    // The refused piece must not count as received: completing the download afterwards fails too.
    const auto install = orvan::complete_download(slot);
    ASSERT_FALSE(install);
    EXPECT_EQ(install.error(), "incomplete download");
}

}  // namespace
