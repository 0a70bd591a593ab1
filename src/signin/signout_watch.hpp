#pragma once

#include <chrono>
#include <string>

namespace vitrine {
class Window;
struct WindowEvent;
}  // namespace vitrine

namespace orvan {

inline constexpr std::chrono::nanoseconds kSignoutPollPeriod = std::chrono::milliseconds(1500);

// Reads this machine's sign-out marker and, when another sign-out has moved it
// on, clears the main window's browsing data and sends it to `start_address`.
// True to keep watching. From the event-loop thread or any other thread.
bool check_signed_out_elsewhere(const vitrine::Window& main_window,
                                const std::string& start_address);

// The watcher thread's body: a check every poll period, until one says stop
// (the window is gone or cannot be navigated).
void signout_watch_loop(vitrine::Window main_window, std::string start_address);

// The main window's event handler: a check whenever the window gains focus.
void focus_signout_hook(const vitrine::Window& main_window, const std::string& start_address,
                        const vitrine::WindowEvent& event);

}  // namespace orvan
