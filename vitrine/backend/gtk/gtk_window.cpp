#include "gtk_window.hpp"

#include <algorithm>

#include "bridge/origin.hpp"
#include "bridge/wire.hpp"
#include "call_reply.hpp"
#include "core/app_core.hpp"
#include "core/handles.hpp"
#include "load_error_status.hpp"

namespace vitrine::detail {
namespace {

gboolean on_user_message_signal(WebKitWebView*, WebKitUserMessage* message,
                                GtkWindowBackend* self) {
    return self->on_user_message(message) ? TRUE : FALSE;
}

gboolean on_load_failed_signal(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               GtkWindowBackend* self) {
    return self->on_load_failed(uri, error) ? TRUE : FALSE;
}

gboolean on_tls_errors_signal(WebKitWebView*, gchar* uri, GTlsCertificate*,
                              GTlsCertificateFlags flags, GtkWindowBackend* self) {
    return self->on_tls_errors(uri, flags) ? TRUE : FALSE;
}

void on_load_changed_signal(WebKitWebView*, WebKitLoadEvent event, GtkWindowBackend* self) {
    if (event == WEBKIT_LOAD_COMMITTED) {
        self->on_load_committed();
    }
}

gboolean on_focus_in_signal(GtkWidget*, GdkEvent*, GtkWindowBackend* self) {
    self->on_event(WindowEventKind::FocusGained);
    return FALSE;
}

gboolean on_focus_out_signal(GtkWidget*, GdkEvent*, GtkWindowBackend* self) {
    self->on_event(WindowEventKind::FocusLost);
    return FALSE;
}

gboolean on_configure_signal(GtkWidget*, GdkEvent*, GtkWindowBackend* self) {
    self->on_event(WindowEventKind::Resized);
    return FALSE;
}

gboolean on_delete_signal(GtkWidget*, GdkEvent*, GtkWindowBackend* self) {
    self->on_event(WindowEventKind::CloseRequested);
    return FALSE;
}

gboolean on_window_state_signal(GtkWidget*, GdkEventWindowState* event, GtkWindowBackend* self) {
    self->on_window_state(event->new_window_state);
    return FALSE;
}

void on_destroy_signal(GtkWidget*, GtkWindowBackend* self) {
    self->on_destroyed();
}

std::string first_page_uri(const FirstPage& page) {
    if (!page.embedded) {
        return page.target;
    }
    std::string_view path = page.target;
    while (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    return std::string(kAssetScheme) + "://" + std::string(kAssetHost) + "/" + std::string(path);
}

void add_top_frame_script(WebKitUserContentManager* content, const std::string& source) {
    const glib::Owned<WebKitUserScript, &webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
}

void set_icon(GtkWindow* window, const Icon& icon) {
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) {
        return;
    }
    const glib::Bytes bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
    const auto pixbuf = glib::adopt(gdk_pixbuf_new_from_bytes(
        bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
    gtk_window_set_icon(window, pixbuf.get());
}

int pixels(double logical) {
    return std::max(1, static_cast<int>(logical + 0.5));
}

}  // namespace

GtkWindowBackend::GtkWindowBackend(std::weak_ptr<AppCore> core, WebKitWebContext* context,
                                   std::shared_ptr<InvokeMessages> invoke_messages,
                                   const WindowOptions& options)
    : core_(std::move(core)),
      label_(options.label),
      invoke_messages_(std::move(invoke_messages)),
      content_(glib::adopt(webkit_user_content_manager_new())) {
    for (const auto& script : options.init_scripts) {
        add_top_frame_script(content_.get(), script);
    }
    view_ =
        glib::share(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                 "user-content-manager", content_.get(), nullptr)));
    // GTK owns a toplevel; this reference keeps the object until "destroy".
    window_ = glib::share(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    GtkWindow* window = window_.get();
    GtkWidget* view = view_widget();
    gtk_window_set_title(window, options.title.c_str());
    gtk_window_set_default_size(window, pixels(options.inner_size.width),
                                pixels(options.inner_size.height));
    if (options.min_inner_size) {
        gtk_widget_set_size_request(view, pixels(options.min_inner_size->width),
                                    pixels(options.min_inner_size->height));
    }
    gtk_window_set_decorated(window, options.decorations);
    gtk_window_set_resizable(window, options.resizable);
    if (options.centered) {
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    if (options.icon) {
        set_icon(window, *options.icon);
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    initially_maximized_ = options.maximized;
    initially_focused_ = options.focused;
}

void GtkWindowBackend::install(const WindowOptions& options) {
    WebKitWebView* view = view_.get();
    GtkWidget* window = window_widget();
    view_signals_.push_back(
        glib::connect(view, "user-message-received", on_user_message_signal, this));
    view_signals_.push_back(glib::connect(view, "load-failed", on_load_failed_signal, this));
    view_signals_.push_back(
        glib::connect(view, "load-failed-with-tls-errors", on_tls_errors_signal, this));
    view_signals_.push_back(glib::connect(view, "load-changed", on_load_changed_signal, this));
    window_signals_.push_back(glib::connect(window, "focus-in-event", on_focus_in_signal, this));
    window_signals_.push_back(glib::connect(window, "focus-out-event", on_focus_out_signal, this));
    window_signals_.push_back(glib::connect(window, "configure-event", on_configure_signal, this));
    window_signals_.push_back(glib::connect(window, "delete-event", on_delete_signal, this));
    window_signals_.push_back(
        glib::connect(window, "window-state-event", on_window_state_signal, this));
    window_signals_.push_back(glib::connect(window, "destroy", on_destroy_signal, this));
    if (initially_maximized_) {
        gtk_window_maximize(window_.get());
    }
    gtk_widget_show(view_widget());
    webkit_web_view_load_uri(view, first_page_uri(options.first_page).c_str());
    if (options.visible) {
        gtk_widget_show(window);
        if (initially_focused_) {
            gtk_window_present(window_.get());
            gtk_widget_grab_focus(view_widget());
        }
    }
}

GtkWindowBackend::~GtkWindowBackend() {
    view_signals_.clear();
    window_signals_.clear();
    if (window_) {
        gtk_widget_destroy(window_widget());
    }
}

void GtkWindowBackend::show() {
    if (alive()) {
        gtk_widget_show(window_widget());
    }
}

void GtkWindowBackend::hide() {
    if (alive()) {
        gtk_widget_hide(window_widget());
    }
}

void GtkWindowBackend::focus() {
    if (alive()) {
        gtk_window_present(window_.get());
        gtk_widget_grab_focus(view_widget());
    }
}

void GtkWindowBackend::close() {
    if (alive()) {
        gtk_window_close(window_.get());
    }
}

void GtkWindowBackend::set_title(std::string_view title) {
    if (alive()) {
        gtk_window_set_title(window_.get(), std::string(title).c_str());
    }
}

void GtkWindowBackend::set_decorations(bool on) {
    if (alive()) {
        gtk_window_set_decorated(window_.get(), on);
    }
}

void GtkWindowBackend::maximize() {
    if (alive()) {
        gtk_window_maximize(window_.get());
    }
}

void GtkWindowBackend::unmaximize() {
    if (alive()) {
        gtk_window_unmaximize(window_.get());
    }
}

void GtkWindowBackend::set_fullscreen(bool on) {
    if (!alive()) {
        return;
    }
    if (on) {
        gtk_window_fullscreen(window_.get());
    } else {
        gtk_window_unfullscreen(window_.get());
    }
}

void GtkWindowBackend::resize(LogicalSize inner) {
    if (alive()) {
        pending_size_ = GdkRectangle{0, 0, pixels(inner.width), pixels(inner.height)};
        gtk_window_resize(window_.get(), pending_size_->width, pending_size_->height);
    }
}

void GtkWindowBackend::center() {
    if (!alive()) {
        return;
    }
    GdkWindow* native = gtk_widget_get_window(window_widget());
    if (!native) {
        gtk_window_set_position(window_.get(), GTK_WIN_POS_CENTER);
        return;
    }
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(native), native);
    if (!monitor) {
        return;
    }
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // The position moved to is the frame's corner, so centre the frame the
    // window manager draws around the window, not the window alone.
    GdkRectangle frame;
    gdk_window_get_frame_extents(native, &frame);
    const int width = gdk_window_get_width(native);
    const int height = gdk_window_get_height(native);
    if (pending_size_ && pending_size_->width == width && pending_size_->height == height) {
        pending_size_.reset();
    }
    if (pending_size_) {
        // Keep the frame's own thickness, around the size the window is
        // about to take.
        frame.width += pending_size_->width - width;
        frame.height += pending_size_->height - height;
    }
    gtk_window_move(window_.get(), area.x + (area.width - frame.width) / 2,
                    area.y + (area.height - frame.height) / 2);
}

std::string GtkWindowBackend::title() const {
    if (!alive()) {
        return {};
    }
    const char* title = gtk_window_get_title(window_.get());
    return title ? title : "";
}

LogicalSize GtkWindowBackend::inner_size() const {
    if (!alive()) {
        return {};
    }
    if (gtk_widget_get_realized(view_widget())) {
        return {static_cast<double>(gtk_widget_get_allocated_width(view_widget())),
                static_cast<double>(gtk_widget_get_allocated_height(view_widget()))};
    }
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window_.get(), &width, &height);
    return {static_cast<double>(width), static_cast<double>(height)};
}

bool GtkWindowBackend::is_maximized() const {
    return alive() && gtk_window_is_maximized(window_.get());
}

bool GtkWindowBackend::is_fullscreen() const {
    return alive() && fullscreen_;
}

bool GtkWindowBackend::is_focused() const {
    return alive() && gtk_window_is_active(window_.get());
}

bool GtkWindowBackend::is_visible() const {
    return alive() && gtk_widget_get_visible(window_widget());
}

bool GtkWindowBackend::is_decorated() const {
    return alive() && gtk_window_get_decorated(window_.get());
}

bool GtkWindowBackend::is_resizable() const {
    return alive() && gtk_window_get_resizable(window_.get());
}

double GtkWindowBackend::scale_factor() const {
    return alive() ? gtk_widget_get_scale_factor(window_widget()) : 1.0;
}

void GtkWindowBackend::add_event_handler(WindowEventHandler handler) {
    handlers_.push_back(std::move(handler));
}

void GtkWindowBackend::navigate(std::string_view url) {
    if (alive()) {
        webkit_web_view_load_uri(view_.get(), std::string(url).c_str());
    }
}

std::string GtkWindowBackend::current_url() const {
    if (!alive()) {
        return {};
    }
    const char* uri = webkit_web_view_get_uri(view_.get());
    return uri ? uri : "";
}

void GtkWindowBackend::reload() {
    if (alive()) {
        webkit_web_view_reload(view_.get());
    }
}

void GtkWindowBackend::clear_browsing_data() {
    if (!alive()) {
        return;
    }
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(view_.get());
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

void GtkWindowBackend::evaluate_script(std::string_view script) {
    if (alive()) {
        webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
}

void GtkWindowBackend::load_html(std::string_view html, std::string_view base_uri) {
    if (alive()) {
        webkit_web_view_load_html(view_.get(), std::string(html).c_str(),
                                  base_uri.empty() ? nullptr : std::string(base_uri).c_str());
    }
}

void GtkWindowBackend::set_load_failed_handler(LoadFailedHandler handler) {
    load_failed_ = std::move(handler);
}

bool GtkWindowBackend::on_user_message(WebKitUserMessage* message) {
    if (g_strcmp0(webkit_user_message_get_name(message), wire::kInvokeMessage) != 0) {
        return false;
    }
    auto replier = std::make_shared<CallReply>(invoke_messages_, message);
    GVariant* parameters = webkit_user_message_get_parameters(message);
    auto core = core_.lock();
    if (!core || !alive() || !parameters ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE(wire::kInvokeParameters))) {
        replier->send(encode_answer(support::unexpected(std::string("invalid invoke message"))));
        return true;
    }
    const char* document_url = nullptr;
    const char* command = nullptr;
    gboolean byte_body = FALSE;
    GVariant* body_value = nullptr;
    g_variant_get(parameters, "(&s&sb@ay)", &document_url, &command, &byte_body, &body_value);
    const glib::Variant body(body_value);
    gsize size = 0;
    const void* bytes = g_variant_get_fixed_array(body.get(), &size, 1);
    CallRequest request{CallerDocument{label_, label_, document_url}, command, byte_body != FALSE,
                        std::string_view(static_cast<const char*>(bytes), size)};
    core->handle_call(request, replier);
    return true;
}

void GtkWindowBackend::report_failure(const char* uri, WebErrorStatus status) {
    auto core = core_.lock();
    if (!core) {
        return;
    }
    WebView view = Handles::webview(core, weak_from_this(), label_);
    LoadFailedHandler handler = load_failed_;  // the handler may replace itself
    handler(view, LoadFailure{uri ? uri : "", status});
}

bool GtkWindowBackend::on_load_failed(const char* uri, const GError* error) {
    if (!load_failed_) {
        return false;
    }
    report_failure(uri, status_of_load_error(error));
    return true;
}

bool GtkWindowBackend::on_tls_errors(const char* uri, GTlsCertificateFlags flags) {
    if (!load_failed_) {
        return false;
    }
    report_failure(uri, status_of_tls_errors(flags));
    return true;
}

void GtkWindowBackend::on_load_committed() {
    if (auto core = core_.lock()) {
        core->document_replaced(label_);
    }
}

void GtkWindowBackend::on_event(WindowEventKind kind) {
    auto handlers = handlers_;  // a handler may add another
    for (const auto& handler : handlers) {
        handler(WindowEvent{kind});
    }
}

void GtkWindowBackend::on_window_state(GdkWindowState state) {
    fullscreen_ = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void GtkWindowBackend::on_destroyed() {
    on_event(WindowEventKind::Destroyed);
    // The destroyed window took its child, the view, with it; both have
    // dropped their handlers.
    window_signals_.clear();
    view_signals_.clear();
    window_.reset();
    if (auto core = core_.lock()) {
        std::weak_ptr<AppCore> weak = core;
        core->post([weak, label = label_] {
            if (auto c = weak.lock()) {
                c->window_closed(label);
            }
        });
    }
}

}  // namespace vitrine::detail
