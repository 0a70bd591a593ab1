#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected.hpp"

namespace vitrine {

class App;
struct Context;
class Invocation;
class Runtime;
class Window;
struct WindowOptions;

namespace detail {
class AppCore;
struct Handles;
}  // namespace detail

// The application's one command handler: called on the event-loop thread for
// every page command that passed the bridge's checks and is not a plugin
// command. It returns false, without answering, for a name it does not know;
// the framework then answers "Command <name> not found".
using CommandHandler = std::function<bool(Invocation)>;

// Called once, on the event-loop thread, when the loop is ready and before any
// window exists. A failure ends the process with "Failed to setup app: <error>".
using SetupHook = std::function<support::Expected<void>(App&)>;

// A handle to the running application: cheap to copy, usable from any thread
// unless a member says otherwise.
class App {
  public:
    // Runs the event loop on the calling thread (the thread that built the
    // application) until the last window closes or exit() is asked for, and
    // returns the exit code. Call it once.
    int run();

    // Asks the loop to end with `code`; from any thread.
    void exit(int code) const;

    // Registers managed state. The first registration for a type wins: a later
    // one changes nothing and returns false. T must be safe to share between
    // threads (it is read from the loop thread and from tasks).
    template <class T>
    bool manage(T value) const {
        return manage_erased(typeid(T), std::make_shared<T>(std::move(value)));
    }

    // The managed state of type T; nullptr when none was registered.
    template <class T>
    T* state() const {
        return static_cast<T*>(state_erased(typeid(T)));
    }

    // Runs `fn` on the event-loop thread later. False when the loop has ended
    // (fn is then dropped without running).
    bool post(std::function<void()> fn) const;

    // Runs `fn` on the event-loop thread and waits for it; inline when called
    // on that thread. False when the loop has ended or ends before fn ran.
    bool run_on_loop(const std::function<void()>& fn) const;

    // run_on_loop with a result; an error text when the loop is gone.
    template <class F>
    auto post_and_wait(F&& fn) const -> support::Expected<decltype(fn())>;

    // True on the event-loop thread.
    bool on_loop_thread() const;

    // Opens a window with its web view; from any thread. The error text names
    // the cause (label taken, web view could not be built, loop gone).
    support::Expected<Window> open_window(WindowOptions options) const;

    // The open window with this label, if any; from any thread.
    std::optional<Window> window(std::string_view label) const;
    // Every open window, in the order they were opened; from any thread.
    std::vector<Window> windows() const;

    // Sends an event to every listener of `event` in every web view; from any
    // thread. The payload keeps its keys in the order they were written.
    void emit(std::string_view event, const nlohmann::ordered_json& payload) const;
    // The same, only to the web view labelled `webview_label`.
    void emit_to(std::string_view webview_label, std::string_view event,
                 const nlohmann::ordered_json& payload) const;

    // The async runtime for command tasks, created on first use.
    Runtime& runtime() const;

    // The context the application was built with (read-only).
    const Context& context() const;

  private:
    friend struct detail::Handles;
    explicit App(std::shared_ptr<detail::AppCore> core) : core_(std::move(core)) {}

    bool manage_erased(std::type_index type, std::shared_ptr<void> value) const;
    void* state_erased(std::type_index type) const;

    std::shared_ptr<detail::AppCore> core_;
};

template <class F>
auto App::post_and_wait(F&& fn) const -> support::Expected<decltype(fn())> {
    using R = decltype(fn());
    if constexpr (std::is_void_v<R>) {
        if (!run_on_loop([&] { fn(); })) {
            return support::unexpected(std::string("the event loop has ended"));
        }
        return {};
    } else {
        std::optional<R> result;
        if (!run_on_loop([&] { result.emplace(fn()); }) || !result) {
            return support::unexpected(std::string("the event loop has ended"));
        }
        return std::move(*result);
    }
}

// Collects what the application is made of, then builds it.
class Builder {
  public:
    Builder();
    ~Builder();
    Builder(Builder&&) noexcept;
    Builder& operator=(Builder&&) noexcept;

    Builder& context(Context context);
    Builder& invoke_handler(CommandHandler handler);
    Builder& setup(SetupHook hook);

    // Creates the event loop (on the calling thread, which must then call
    // App::run), the bridge and the core plugins. An error text when the
    // display cannot be opened or a plugin cannot be set up.
    support::Expected<App> build();

  private:
    std::unique_ptr<Context> context_;  // kept out of line: programs need not see its parts
    CommandHandler handler_;
    SetupHook setup_;
};

}  // namespace vitrine
