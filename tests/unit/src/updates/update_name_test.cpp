#include <gtest/gtest.h>

#include <string>

#include "updates/update_name.hpp"

namespace {

struct NameCase {
    const char* filename;
    const char* expected;  // nullptr: refused
};

TEST(SanitizeInstallerName, KeepsOnlyASafeBareName) {
    const std::string name128 = std::string(124, 'a') + ".exe";
    const std::string name129 = std::string(125, 'a') + ".exe";
    const NameCase cases[] = {
        {"setup-1.2.3.exe", "setup-1.2.3.exe"},
        {"C:\\Users\\me\\Downloads\\Setup.EXE", "Setup.EXE"},
        {"../../../etc/orvan.deb", "orvan.deb"},
        {"..\\..\\x.msi", "x.msi"},
        {"my setup (1).exe", "mysetup1.exe"},
        {"s\xc3\xa9tup\xd9\x85.deb", "stup.deb"},
        {"...hidden.deb...", "hidden.deb"},
        {"a_b-c.AppImage", "a_b-c.AppImage"},
        {"   ", nullptr},
        {"\xd9\x85\xd9\x86", nullptr},
        {"dir/", nullptr},
        {"dir\\", nullptr},
        {"...", nullptr},
        {"", nullptr},
        {name128.c_str(), name128.c_str()},
        {name129.c_str(), nullptr},
    };
    for (const NameCase& c : cases) {
        const auto name = orvan::sanitize_installer_name(c.filename);
        if (c.expected == nullptr) {
            ASSERT_FALSE(name) << c.filename;
            EXPECT_EQ(name.error(), "bad installer name");
        } else {
            ASSERT_TRUE(name) << c.filename;
            EXPECT_EQ(*name, c.expected);
        }
    }
}

TEST(InstallerKind, AcceptsTheFourEndingsInAnyCase) {
    EXPECT_TRUE(orvan::is_known_installer_kind("a.exe"));
    EXPECT_TRUE(orvan::is_known_installer_kind("a.MSI"));
    EXPECT_TRUE(orvan::is_known_installer_kind("Orvan.AppImage"));
    EXPECT_TRUE(orvan::is_known_installer_kind("orvan_1.0_amd64.deb"));
    EXPECT_FALSE(orvan::is_known_installer_kind("orvan.tar.gz"));
    EXPECT_FALSE(orvan::is_known_installer_kind("orvan.exe.txt"));
    // ".exe" alone loses its leading dot when sanitised, leaving no kind.
    const auto bare = orvan::sanitize_installer_name(".exe");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(orvan::is_known_installer_kind(*bare));
}

}  // namespace
