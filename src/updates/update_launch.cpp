#include "updates/update_launch.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "common/fatal.hpp"
#include "updates/update_name.hpp"
#include "vitrine/app.hpp"
#include "vitrine/process.hpp"

namespace orvan {
namespace {

constexpr std::chrono::milliseconds kExitDelay{900};

}  // namespace

LaunchCommand installer_launch_command(const std::filesystem::path& path) {
    const std::string name = ascii_lower(path.filename().string());
    if (name.ends_with(".exe") || name.ends_with(".msi")) {
        return {"cmd", {"/C", "start", "", path.string(), "/S", "/UPDATE", "/R"}, kCreateNoWindow};
    }
    if (name.ends_with(".appimage")) {
        return {path.string(), {}, 0};
    }
    return {"xdg-open", {path.string()}, 0};
}

support::Expected<void> start_installer(const LaunchCommand& command) {
    vitrine::process::Spec spec;
    spec.argv.push_back(command.program);
    spec.argv.insert(spec.argv.end(), command.arguments.begin(), command.arguments.end());
    spec.out = vitrine::process::Stdio::Null;
    spec.err = vitrine::process::Stdio::Null;
    auto child = vitrine::process::spawn(spec);
    if (!child) {
        return support::unexpected("Failed to start installer: " + child.error());
    }
    child->detach();
    return {};
}

void exit_after_installer_launch(vitrine::App app) {
    std::this_thread::sleep_for(kExitDelay);
    const bool posted = app.post([app] { app.exit(0); });
    if (!posted) {
        // The loop is already gone: nothing is left to clean up but the
        // buffered output.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

void start_exit_thread(const vitrine::App& app) {
    try {
        std::thread(exit_after_installer_launch, app).detach();
    } catch (const std::system_error&) {
        fatal_error("failed to spawn thread");
    }
}

}  // namespace orvan
