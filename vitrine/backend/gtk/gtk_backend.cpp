#include "gtk_backend.hpp"

#include <gtk/gtk.h>

#include "asset_scheme.hpp"
#include "core/app_core.hpp"
#include "gtk_window.hpp"
#include "localhost_certificate.hpp"

namespace vitrine::detail {

GtkBackend::GtkBackend(std::shared_ptr<const AssetStore> assets,
                       const std::string& extension_directory, const std::string& certificate_dir)
    : assets_(std::move(assets)),
      web_context_(glib::adopt(webkit_web_context_new())),
      invoke_messages_(std::make_shared<InvokeMessages>()),
      loop_thread_(std::this_thread::get_id()),
      posted_work_([this] { drain(); }) {
    webkit_web_context_set_web_extensions_directory(web_context_.get(),
                                                    extension_directory.c_str());
    register_asset_scheme(web_context_.get(), assets_);
    trust_localhost_certificate(web_context_.get(), certificate_dir);
}

GtkBackend::~GtkBackend() = default;

void GtkBackend::wake() {
    posted_work_.wake();
}

void GtkBackend::drain() {
    if (core_) {
        core_->drain_posted();
    }
}

gboolean GtkBackend::ready_source(gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    self->ready_source_ = 0;
    if (self->on_ready_) {
        auto ready = std::move(self->on_ready_);
        ready();
    }
    return G_SOURCE_REMOVE;
}

bool GtkBackend::on_loop_thread() const {
    return std::this_thread::get_id() == loop_thread_;
}

int GtkBackend::run(std::function<void()> on_ready) {
    on_ready_ = std::move(on_ready);
    if (!main_loop_) {
        main_loop_.reset(g_main_loop_new(nullptr, FALSE));
    }
    ready_source_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE, ready_source, this, nullptr);
    if (!quit_requested_) {
        g_main_loop_run(main_loop_.get());
    }
    if (ready_source_ != 0) {  // the loop ended before it was ready
        g_source_remove(ready_source_);
        ready_source_ = 0;
    }
    // Run what was posted before the end, so nobody waits for it in vain.
    drain();
    // Nothing of WebKit outlives the loop: open calls are answered now, and
    // the web context goes while this thread still owns it (the windows,
    // each with a reference to it, are released by the core right after).
    invoke_messages_->close();
    web_context_.reset();
    return exit_code_;
}

void GtkBackend::quit(int code) {
    exit_code_ = code;
    quit_requested_ = true;
    if (main_loop_) {
        g_main_loop_quit(main_loop_.get());
    }
}

support::Expected<std::shared_ptr<WindowBackend>> GtkBackend::create_window(
    const WindowOptions& options) {
    if (!web_context_) {
        return support::unexpected(std::string("the event loop has ended"));
    }
    auto window = std::make_shared<GtkWindowBackend>(core_->weak_from_this(), web_context_.get(),
                                                     invoke_messages_, options);
    window->install(options);
    return std::shared_ptr<WindowBackend>(window);
}

}  // namespace vitrine::detail
