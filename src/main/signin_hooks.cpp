#include "main/signin_hooks.hpp"

#include "shared_signin/program.hpp"

namespace orvan {

std::optional<int> signin_cli_exit_code(const std::vector<std::string>& args) {
    return signin::run_signin_cli(args);
}

std::string startup_page_address(const std::string& start_address) {
    return signin::start_shared_signin(start_address);
}

void attach_signin_watch(const vitrine::Window& main_window, const std::string& start_address) {
    if (!signin::shared_signin_enabled()) {
        return;
    }
    // The focus hook and the signed-out-elsewhere watcher are attached here,
    // each with `main_window` and its own copy of `start_address`, once they
    // exist. Until then a sign-out made by another shell is noticed only when
    // the page itself asks.
    (void)main_window;
    (void)start_address;
}

}  // namespace orvan
