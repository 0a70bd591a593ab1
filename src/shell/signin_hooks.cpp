#include "shell/signin_hooks.hpp"

#include <memory>
#include <mutex>
#include <system_error>

#include "common/fatal.hpp"
#include "shared_signin/cli.hpp"
#include "shared_signin/enabled.hpp"
#include "shared_signin/startup.hpp"
#include "signin_commands/signout_watch.hpp"
#include "vitrine/window.hpp"

namespace orvan {
namespace {

// The watchers started in this process. Stopped by stop_signin_watch(), or at
// the latest when the process ends, never left running into its exit.
struct Watchers {
    std::mutex mutex;
    std::vector<std::unique_ptr<SignoutWatcher>> running;
};

Watchers& watchers() {
    static Watchers all;
    return all;
}

}  // namespace

std::optional<int> signin_cli_exit_code(const std::vector<std::string>& args) {
    return shared_signin::run_signin_cli(args);
}

std::string startup_page_address(const std::string& start_address) {
    return shared_signin::start_shared_signin(start_address);
}

void attach_signin_watch(const vitrine::Window& main_window, const std::string& start_address) {
    if (!shared_signin::shared_signin_enabled()) {
        return;
    }
    // Each holds the main window and its own copy of the start address.
    (void)main_window.on_event([main_window, start_address](const vitrine::WindowEvent& event) {
        focus_signout_hook(main_window, start_address, event);
    });
    try {
        auto watcher = std::make_unique<SignoutWatcher>(main_window, start_address);
        std::lock_guard lock(watchers().mutex);
        watchers().running.push_back(std::move(watcher));
    } catch (const std::system_error& error) {
        fatal_error(std::string("cannot start the sign-out watcher: ") + error.what());
    }
}

void stop_signin_watch() {
    std::vector<std::unique_ptr<SignoutWatcher>> stopping;
    {
        std::lock_guard lock(watchers().mutex);
        stopping.swap(watchers().running);
    }
    stopping.clear();  // each stops its thread and waits for it
}

}  // namespace orvan
