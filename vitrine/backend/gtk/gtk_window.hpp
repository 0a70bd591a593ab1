#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/backend.hpp"
#include "glib/owned.hpp"
#include "glib/signal_connection.hpp"
#include "invoke_messages.hpp"

namespace vitrine::detail {

class AppCore;

// A GtkWindow holding one WebKitWebView, and the bridge's end in it.
class GtkWindowBackend : public WindowBackend,
                         public std::enable_shared_from_this<GtkWindowBackend> {
  public:
    // Builds the widgets; call install() before using the window.
    GtkWindowBackend(std::weak_ptr<AppCore> core, WebKitWebContext* context,
                     std::shared_ptr<InvokeMessages> invoke_messages, const WindowOptions& options);
    ~GtkWindowBackend() override;

    // Connects the signals (they hold a weak reference to this window) and
    // loads the first page.
    void install(const WindowOptions& options);

    const std::string& label() const override { return label_; }
    bool is_open() const override { return alive(); }

    void show() override;
    void hide() override;
    void focus() override;
    void close() override;
    void set_title(std::string_view title) override;
    void set_decorations(bool on) override;
    void maximize() override;
    void unmaximize() override;
    void set_fullscreen(bool on) override;
    void resize(LogicalSize inner) override;
    void center() override;

    std::string title() const override;
    LogicalSize inner_size() const override;
    bool is_maximized() const override;
    bool is_fullscreen() const override;
    bool is_focused() const override;
    bool is_visible() const override;
    bool is_decorated() const override;
    bool is_resizable() const override;
    double scale_factor() const override;

    void add_event_handler(WindowEventHandler handler) override;

    void navigate(std::string_view url) override;
    std::string current_url() const override;
    void reload() override;
    void clear_browsing_data() override;
    void evaluate_script(std::string_view script) override;
    void load_html(std::string_view html, std::string_view base_uri) override;
    void set_load_failed_handler(LoadFailedHandler handler) override;

    // Signal entry points.
    bool on_user_message(WebKitUserMessage* message);
    bool on_load_failed(const char* uri, const GError* error);
    bool on_tls_errors(const char* uri, GTlsCertificateFlags flags);
    void on_load_committed();
    void on_event(WindowEventKind kind);
    void on_window_state(GdkWindowState state);
    void on_destroyed();

  private:
    bool alive() const { return window_ != nullptr; }
    GtkWidget* window_widget() const { return GTK_WIDGET(window_.get()); }
    GtkWidget* view_widget() const { return GTK_WIDGET(view_.get()); }
    void report_failure(const char* uri, WebErrorStatus status);

    std::weak_ptr<AppCore> core_;
    std::string label_;
    std::shared_ptr<InvokeMessages> invoke_messages_;
    glib::Object<WebKitUserContentManager> content_;
    glib::Object<WebKitWebView> view_;
    glib::Object<GtkWindow> window_;  // empty once the window is destroyed
    std::vector<WindowEventHandler> handlers_;
    LoadFailedHandler load_failed_;
    bool fullscreen_ = false;
    // The inner size last asked of resize() until the window has taken it:
    // the window manager applies a resize later, and center() must place the
    // window at the size it is about to have.
    std::optional<GdkRectangle> pending_size_;
    bool initially_maximized_ = false;
    bool initially_focused_ = false;
    // After the objects they are connected to, so they go first.
    std::vector<glib::SignalConnection> window_signals_;
    std::vector<glib::SignalConnection> view_signals_;
};

}  // namespace vitrine::detail
