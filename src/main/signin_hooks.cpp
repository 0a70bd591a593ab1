#include "main/signin_hooks.hpp"

#include <system_error>
#include <thread>

#include "main/fatal.hpp"
#include "shared_signin/cli.hpp"
#include "shared_signin/enabled.hpp"
#include "shared_signin/startup.hpp"
#include "signin/signout_watch.hpp"
#include "vitrine/window.hpp"

namespace orvan {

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
    // Nothing waits for the watcher: it ends by itself once the window stops
    // answering.
    try {
        std::thread(signout_watch_loop, main_window, start_address).detach();
    } catch (const std::system_error& error) {
        fatal_error(std::string("cannot start the sign-out watcher: ") + error.what());
    }
}

}  // namespace orvan
