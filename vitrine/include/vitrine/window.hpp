#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/expected.hpp"
#include "vitrine/icon.hpp"
#include "vitrine/webview.hpp"

namespace vitrine {

// Sizes in logical pixels (before the monitor's scale factor).
struct LogicalSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// What a window shows first: one of the application's embedded assets
// ("index.html", served under the framework's own scheme) or an absolute URL.
struct FirstPage {
    static FirstPage asset(std::string path) { return {true, std::move(path)}; }
    static FirstPage url(std::string absolute_url) { return {false, std::move(absolute_url)}; }

    bool embedded = true;
    std::string target = "index.html";
};

struct WindowOptions {
    std::string label;  // unique among open windows; also the web view's label
    FirstPage first_page;
    std::string title;
    LogicalSize inner_size{800, 600};
    std::optional<LogicalSize> min_inner_size;
    bool maximized = false;
    bool visible = true;
    bool focused = false;  // ask for the focus when shown
    bool decorations = true;
    bool resizable = true;
    bool centered = false;
    std::optional<Icon> icon;  // none: the context's default window icon
    // Run in the top frame only, at document start, after the page API.
    std::vector<std::string> init_scripts;
};

enum class WindowEventKind {
    FocusGained,
    FocusLost,
    Resized,
    CloseRequested,
    Destroyed,
};

struct WindowEvent {
    WindowEventKind kind;
};

// Called on the event-loop thread.
using WindowEventHandler = std::function<void(const WindowEvent&)>;

// A handle to a window and its web view: cheap to copy, usable from any
// thread (operations from other threads are carried out on the event loop
// and waited for). Once the window is gone every operation fails with a text.
class Window {
  public:
    const std::string& label() const { return label_; }

    support::Expected<void> show() const;
    support::Expected<void> hide() const;
    support::Expected<void> focus() const;
    support::Expected<void> close() const;
    support::Expected<void> set_title(std::string_view title) const;
    support::Expected<void> set_decorations(bool on) const;
    support::Expected<void> maximize() const;
    support::Expected<void> unmaximize() const;
    support::Expected<void> set_fullscreen(bool on) const;
    // The inner (content) size in logical pixels.
    support::Expected<void> resize(LogicalSize inner) const;
    support::Expected<void> center() const;

    support::Expected<std::string> title() const;
    support::Expected<LogicalSize> inner_size() const;
    support::Expected<bool> is_maximized() const;
    support::Expected<bool> is_fullscreen() const;
    support::Expected<bool> is_focused() const;
    support::Expected<bool> is_visible() const;
    support::Expected<bool> is_decorated() const;
    support::Expected<bool> is_resizable() const;
    support::Expected<double> scale_factor() const;

    // Adds a handler for this window's events; handlers stay for the life of
    // the window.
    support::Expected<void> on_event(WindowEventHandler handler) const;

    WebView webview() const;

  private:
    friend struct detail::Handles;
    Window(std::shared_ptr<detail::AppCore> app, std::weak_ptr<detail::WindowBackend> backend,
           std::string label)
        : app_(std::move(app)), backend_(std::move(backend)), label_(std::move(label)) {}

    template <class F>
    auto on_loop(F&& op) const;

    std::shared_ptr<detail::AppCore> app_;
    std::weak_ptr<detail::WindowBackend> backend_;
    std::string label_;
};

}  // namespace vitrine
