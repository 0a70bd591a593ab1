#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/expected.hpp"
#include "vitrine/window.hpp"

namespace vitrine::detail {

// One native window holding one web view. Used on the event-loop thread only.
class WindowBackend {
  public:
    virtual ~WindowBackend() = default;

    virtual const std::string& label() const = 0;
    // False once the native window has been destroyed.
    virtual bool is_open() const = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void close() = 0;
    virtual void set_title(std::string_view title) = 0;
    virtual void set_decorations(bool on) = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual void resize(LogicalSize inner) = 0;
    virtual void center() = 0;

    virtual std::string title() const = 0;
    virtual LogicalSize inner_size() const = 0;
    virtual bool is_maximized() const = 0;
    virtual bool is_fullscreen() const = 0;
    virtual bool is_focused() const = 0;
    virtual bool is_visible() const = 0;
    virtual bool is_decorated() const = 0;
    virtual bool is_resizable() const = 0;
    virtual double scale_factor() const = 0;

    virtual void add_event_handler(WindowEventHandler handler) = 0;

    virtual void navigate(std::string_view url) = 0;
    virtual std::string current_url() const = 0;
    virtual void reload() = 0;
    virtual void clear_browsing_data() = 0;
    virtual void evaluate_script(std::string_view script) = 0;
    virtual void load_html(std::string_view html, std::string_view base_uri) = 0;
    virtual void set_load_failed_handler(LoadFailedHandler handler) = 0;
};

class AppCore;

// The event loop and the window factory of one platform.
class Backend {
  public:
    virtual ~Backend() = default;

    // Called once, before anything else, with the core that owns this backend.
    virtual void attach(AppCore& core) = 0;

    // Wakes the loop so that it drains the application's queue of posted work;
    // from any thread.
    virtual void wake() = 0;
    virtual bool on_loop_thread() const = 0;
    // Runs the loop; `on_ready` is called once from inside it. Returns the
    // exit code given to quit().
    virtual int run(std::function<void()> on_ready) = 0;
    // Ends the loop with `code`; loop thread only.
    virtual void quit(int code) = 0;
    // Builds a window; loop thread only. The framework's page API is in
    // every top-frame document before the options' own init scripts run.
    virtual support::Expected<std::shared_ptr<WindowBackend>> create_window(
        const WindowOptions& options) = 0;
};

}  // namespace vitrine::detail
