#include <gtest/gtest.h>

#include "updates/update_launch.hpp"

namespace {

using orvan::LaunchCommand;

struct LaunchCase {
    const char* path;
    LaunchCommand expected;
};

TEST(InstallerLaunchCommand, ChosenByTheFileNamesEnding) {
    const LaunchCase cases[] = {
        {"/tmp/orvan-update/Setup.EXE",
         {"cmd",
          {"/C", "start", "", "/tmp/orvan-update/Setup.EXE", "/S", "/UPDATE", "/R"},
          orvan::kCreateNoWindow}},
        {"/tmp/my dir/orvan.msi",
         {"cmd", {"/C", "start", "", "/tmp/my dir/orvan.msi", "/S", "/UPDATE", "/R"}, 0x08000000}},
        {"/tmp/orvan-update/Orvan.AppImage", {"/tmp/orvan-update/Orvan.AppImage", {}, 0}},
        {"/tmp/orvan-update/orvan_1.0_amd64.deb",
         {"xdg-open", {"/tmp/orvan-update/orvan_1.0_amd64.deb"}, 0}},
        {"/tmp/orvan-update/", {"xdg-open", {"/tmp/orvan-update/"}, 0}},
    };
    for (const LaunchCase& c : cases) {
        EXPECT_EQ(orvan::installer_launch_command(c.path), c.expected) << c.path;
    }
}

TEST(StartInstaller, AMissingProgramIsReportedWithTheSystemsText) {
    const auto started = orvan::start_installer({"orvan-no-such-installer-program", {}, 0});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "Failed to start installer: No such file or directory (os error 2)");
}

}  // namespace
