#include "main/signin_hooks.hpp"

namespace orvan {

// Until the shared sign-in library is linked the shell runs as if shared
// sign-in were off: no one-shot modes, the page signs in by itself, and no
// watcher.

std::optional<int> signin_cli_exit_code(const std::vector<std::string>& /*args*/) {
    return std::nullopt;
}

std::string startup_page_address(const std::string& start_address) {
    return start_address;
}

void attach_signin_watch(const vitrine::Window& /*main_window*/,
                         const std::string& /*start_address*/) {}

}  // namespace orvan
