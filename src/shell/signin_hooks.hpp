#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vitrine {
class App;
class Window;
}  // namespace vitrine

namespace orvan {

// The points where the shell hands over to the shared sign-in.

// The one-shot command-line modes: the exit code when a sign-in switch is on
// the command line (the mode has then run), nullopt otherwise.
std::optional<int> signin_cli_exit_code(const std::vector<std::string>& args);

// The start-up sign-in decision: the address the main window opens first
// (a hand-off address, or a copy of the start address).
std::string startup_page_address(const std::string& start_address);

// When shared sign-in is on: the main window's focus hook and the
// signed-out-elsewhere watcher, each with its own copy of the start address.
void attach_signin_watch(const vitrine::Window& main_window, const std::string& start_address);

// Stops the watchers and waits for them; after the event loop has ended (a
// check in progress waits for the loop).
void stop_signin_watch();

}  // namespace orvan
