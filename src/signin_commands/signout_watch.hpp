#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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

// The watcher thread: a check every poll period, until one says stop (the
// window is gone or cannot be navigated) or the watcher is destroyed, which
// stops the thread and waits for it. Not to be destroyed on the event-loop
// thread while the loop runs: a check in progress waits for that loop.
class SignoutWatcher {
  public:
    SignoutWatcher(vitrine::Window main_window, std::string start_address);
    ~SignoutWatcher();
    SignoutWatcher(const SignoutWatcher&) = delete;
    SignoutWatcher& operator=(const SignoutWatcher&) = delete;

  private:
    void watch(const vitrine::Window& main_window, const std::string& start_address);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is in place
};

// The main window's event handler: a check whenever the window gains focus.
void focus_signout_hook(const vitrine::Window& main_window, const std::string& start_address,
                        const vitrine::WindowEvent& event);

}  // namespace orvan
