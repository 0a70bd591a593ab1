#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "env_guard.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/lock.hpp"
#include "temp_dir.hpp"

namespace orvan::shared_signin {
namespace {

using testing::EnvGuard;
using testing::TempDir;

TEST(SigninNameHash, IsTheLowHalfOfSixtyFourBitFnv1a) {
    EXPECT_EQ(signin_name_hash(""), 0x84222325u);
    EXPECT_EQ(signin_name_hash("a"), 0x8601ec8cu);
    // The low 32 bits of 64-bit FNV-1a for a longer text.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : std::string("/home/someone")) {
        h = (h ^ c) * 0x100000001b3ull;
    }
    EXPECT_EQ(signin_name_hash("/home/someone"), static_cast<std::uint32_t>(h));
}

TEST(SigninDir, FollowsTheEnvironment) {
    const struct {
        std::optional<std::string> explicit_dir, runtime, home;
        std::string expected;  // "TMP/" stands for the temporary directory
    } cases[] = {
        {"/x/given", "/run/u", "a", "/x/given"},
        {"", "/run/u", "a", "/run/u/orvan-signin-8601ec8c"},
        {std::nullopt, "/run/u", std::nullopt, "/run/u/orvan-signin-84222325"},
        {std::nullopt, "/run/u", "", "/run/u/orvan-signin-84222325"},
        {std::nullopt, "/run/u", "\xFF", "/run/u/orvan-signin-84222325"},
        {std::nullopt, "", "a", "TMP/orvan-signin-8601ec8c"},
        {std::nullopt, std::nullopt, "a", "TMP/orvan-signin-8601ec8c"},
    };
    for (const auto& c : cases) {
        EnvGuard dir("ORVAN_SIGNIN_DIR", c.explicit_dir);
        EnvGuard runtime("XDG_RUNTIME_DIR", c.runtime);
        EnvGuard home("HOME", c.home);
        std::string expected = c.expected;
        if (expected.rfind("TMP/", 0) == 0) {
            expected = (std::filesystem::temp_directory_path() / expected.substr(4)).string();
        }
        EXPECT_EQ(signin_dir().string(), expected);
    }
}

TEST(PrivateDir, IsCreatedPrivateWithItsParents) {
    TempDir temp;
    const auto dir = temp.path() / "a" / "b" / "signin";
    ASSERT_TRUE(open_private_dir(dir, true));
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// ORVAN_SIGNIN_DIR as people write it: with a trailing separator, or two,
// or a trailing "/.". Under a permissive umask the directory must still be
// made private, and every operation then works in it.
struct SpelledDirCase {
    const char* name;
    const char* suffix;
};

class SpelledDir : public ::testing::TestWithParam<SpelledDirCase> {};

TEST_P(SpelledDir, IsMadePrivateAndUsable) {
    TempDir temp;
    const auto dir = temp.path() / "new" / "signin";
    const EnvGuard env("ORVAN_SIGNIN_DIR", dir.string() + GetParam().suffix);
    const mode_t old_umask = ::umask(0002);
    auto lock = acquire_device_lock(signin_dir(), std::chrono::milliseconds(0));
    ::umask(old_umask);
    ASSERT_TRUE(lock) << lock.error().text;
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(dir / kDeviceLockName));
}

INSTANTIATE_TEST_SUITE_P(Spellings, SpelledDir,
                         ::testing::Values(SpelledDirCase{"Plain", ""},
                                           SpelledDirCase{"TrailingSlash", "/"},
                                           SpelledDirCase{"TwoTrailingSlashes", "//"},
                                           SpelledDirCase{"TrailingDot", "/."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateDir, RefusesWhatOthersCouldControl) {
    TempDir temp;
    const auto real = temp.path() / "real";
    ASSERT_TRUE(open_private_dir(real, true));

    const auto link = temp.path() / "link";
    std::filesystem::create_directory_symlink(real, link);
    EXPECT_FALSE(open_private_dir(link, true)) << "a link to a directory";

    const auto file = temp.path() / "file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(open_private_dir(file, true)) << "a plain file";

    for (mode_t mode : {0770, 0707, 0777}) {
        const auto shared = temp.path() / ("shared" + std::to_string(mode));
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
        EXPECT_FALSE(open_private_dir(shared, true)) << std::oct << mode;
    }
    EXPECT_FALSE(open_private_dir(temp.path() / "missing", false));
    EXPECT_FALSE(open_private_dir("", true));
}

TEST(PrivateDir, RefusesADirectoryOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a directory owned by someone else";
    }
    TempDir temp;
    const auto foreign = temp.path() / "foreign";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(open_private_dir(foreign, true));
}

}  // namespace
}  // namespace orvan::shared_signin
