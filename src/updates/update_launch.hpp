#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/expected.hpp"

namespace vitrine {
class App;
}

namespace orvan {

// Windows' CREATE_NO_WINDOW, carried for the installers started through "cmd".
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;

// How an installer is started: a program and its arguments, never a shell
// line.
struct LaunchCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::uint32_t creation_flags = 0;

    bool operator==(const LaunchCommand&) const = default;
};

// The command for the installer at `path`, chosen by its file name's ending
// in any letter case: ".exe"/".msi" through "cmd /C start", ".appimage" the
// file itself, anything else handed to "xdg-open".
LaunchCommand installer_launch_command(const std::filesystem::path& path);

// Starts the command without waiting for it, its output and errors to the
// null device. Fails with "Failed to start installer: <system error>".
support::Expected<void> start_installer(const LaunchCommand& command);

// Waits 900 ms, then asks the application to exit with code 0.
void exit_after_installer_launch(vitrine::App app);

// Runs exit_after_installer_launch on a thread of its own that nobody joins.
void start_exit_thread(const vitrine::App& app);

}  // namespace orvan
