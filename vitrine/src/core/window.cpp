/*
 * Implements the window and web view handles as thin calls that are carried to the event-loop
 * thread. A handle holds the core, a weak reference to the native window and its label, so it can
 * outlive the window. Each operation passes a small lambda to with_window, which checks on the
 * loop thread that the window still exists, runs the lambda and brings its result back. Callers
 * therefore get an error, not a crash, once the window is closed or the loop has ended.
 */
#include <optional>

#include "core/app_core.hpp"
#include "core/handles.hpp"

namespace vitrine {
namespace {

std::string gone_text(std::string_view label) {
    return "window `" + std::string(label) + "` is closed";
}

// Runs `op` on the loop thread against the window, if it is still open.
template <class F>
auto with_window(detail::AppCore& app, const std::weak_ptr<detail::WindowBackend>& backend,
                 std::string_view label, F&& op)
    -> support::Expected<decltype(op(std::declval<detail::WindowBackend&>()))> {
    using R = decltype(op(std::declval<detail::WindowBackend&>()));
    // Starts empty and is filled only by the work on the loop, so an empty value afterwards means
    // that the work did not run.
    std::optional<support::Expected<R>> result;
    // The lambda captures locals and the caller's arguments by reference, so this relies on
    // run_on_loop not returning while the lambda can still run.
    bool ran = app.run_on_loop([&] {
        // The strong reference lives only inside this lambda. If it turns out to be the last one,
        // the native window is released on the loop thread, as the core requires.
        auto window = backend.lock();
        // Both tests are needed: the object may be gone, or it may still be referenced after its
        // native window was destroyed.
        if (!window || !window->is_open()) {
            result.emplace(support::unexpected(gone_text(label)));
            return;
        }
        // A void operation has no value to store, so success is recorded by an empty emplace().
        if constexpr (std::is_void_v<R>) {
            op(*window);
            result.emplace();
        } else {
            result.emplace(op(*window));
        }
    });
    if (!ran || !result) {
        return support::unexpected(std::string("the event loop has ended"));
    }
    return std::move(*result);
}

}  // namespace

// The return type is deduced, so this definition has to stand above the methods that call it.
template <class F>
auto Window::on_loop(F&& op) const {
    return with_window(*app_, backend_, label_, std::forward<F>(op));
}

using W = detail::WindowBackend;

support::Expected<void> Window::show() const {
    return on_loop([](W& w) { w.show(); });
}
support::Expected<void> Window::hide() const {
    return on_loop([](W& w) { w.hide(); });
}
support::Expected<void> Window::focus() const {
    return on_loop([](W& w) { w.focus(); });
}
// Once the native window is destroyed, further calls through this handle or its copies return the
// "is closed" error.
support::Expected<void> Window::close() const {
    return on_loop([](W& w) { w.close(); });
}
support::Expected<void> Window::set_title(std::string_view title) const {
    // The view is captured without copying its text, which must stay alive until the call returns.
    return on_loop([&](W& w) { w.set_title(title); });
}
support::Expected<void> Window::set_decorations(bool on) const {
    return on_loop([&](W& w) { w.set_decorations(on); });
}
support::Expected<void> Window::maximize() const {
    return on_loop([](W& w) { w.maximize(); });
}
support::Expected<void> Window::unmaximize() const {
    return on_loop([](W& w) { w.unmaximize(); });
}
support::Expected<void> Window::set_fullscreen(bool on) const {
    return on_loop([&](W& w) { w.set_fullscreen(on); });
}
support::Expected<void> Window::resize(LogicalSize inner) const {
    return on_loop([&](W& w) { w.resize(inner); });
}
support::Expected<void> Window::center() const {
    return on_loop([](W& w) { w.center(); });
}
// The string is made on the loop thread and then moved out to the caller, so it stays usable after
// the window closes.
support::Expected<std::string> Window::title() const {
    return on_loop([](W& w) { return w.title(); });
}
support::Expected<LogicalSize> Window::inner_size() const {
    return on_loop([](W& w) { return w.inner_size(); });
}
support::Expected<bool> Window::is_maximized() const {
    return on_loop([](W& w) { return w.is_maximized(); });
}
support::Expected<bool> Window::is_fullscreen() const {
    return on_loop([](W& w) { return w.is_fullscreen(); });
}
support::Expected<bool> Window::is_focused() const {
    return on_loop([](W& w) { return w.is_focused(); });
}
support::Expected<bool> Window::is_visible() const {
    return on_loop([](W& w) { return w.is_visible(); });
}
support::Expected<bool> Window::is_decorated() const {
    return on_loop([](W& w) { return w.is_decorated(); });
}
support::Expected<bool> Window::is_resizable() const {
    return on_loop([](W& w) { return w.is_resizable(); });
}
support::Expected<double> Window::scale_factor() const {
    return on_loop([](W& w) { return w.scale_factor(); });
}
support::Expected<void> Window::on_event(WindowEventHandler handler) const {
    // The handler is moved only when the lambda runs; if the window is closed, it is destroyed
    // with the parameter and never registered.
    return on_loop([&](W& w) { w.add_event_handler(std::move(handler)); });
}

// Makes the handle on the calling thread without checking the window. If it is already closed,
// that shows up as an error from the web view's own methods.
WebView Window::webview() const {
    return detail::Handles::webview(app_, backend_, label_);
}

// These methods call with_window directly because on_loop is a member of Window; the checks and
// errors are the same.
support::Expected<void> WebView::navigate(std::string_view url) const {
    return with_window(*app_, backend_, label_, [&](W& w) { w.navigate(url); });
}
support::Expected<std::string> WebView::current_url() const {
    return with_window(*app_, backend_, label_, [](W& w) { return w.current_url(); });
}
support::Expected<void> WebView::reload() const {
    return with_window(*app_, backend_, label_, [](W& w) { w.reload(); });
}
support::Expected<void> WebView::clear_all_browsing_data() const {
    return with_window(*app_, backend_, label_, [](W& w) { w.clear_browsing_data(); });
}
support::Expected<void> WebView::evaluate_script(std::string_view script) const {
    return with_window(*app_, backend_, label_, [&](W& w) { w.evaluate_script(script); });
}
support::Expected<void> WebView::load_html(std::string_view html, std::string_view base_uri) const {
    return with_window(*app_, backend_, label_, [&](W& w) { w.load_html(html, base_uri); });
}
support::Expected<void> WebView::on_load_failed(LoadFailedHandler handler) const {
    return with_window(*app_, backend_, label_,
                       [&](W& w) { w.set_load_failed_handler(std::move(handler)); });
}

}  // namespace vitrine
