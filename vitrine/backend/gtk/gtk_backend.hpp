#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <thread>

#include "core/backend.hpp"
#include "glib/owned.hpp"
#include "invoke_messages.hpp"
#include "vitrine/context.hpp"
#include "wake_source.hpp"

namespace vitrine::detail {

class AppCore;

// The GTK main loop and the WebKit web context shared by every window. Its
// WebKit objects are released when the loop ends, on the loop's thread,
// whichever thread lets go of the application last.
class GtkBackend : public Backend {
  public:
    // `extension_directory` holds the framework's web process extension; it is
    // set before any web process starts.
    // `certificate_dir`, when not empty, holds a server.pem trusted for
    // "localhost".
    GtkBackend(std::shared_ptr<const AssetStore> assets, const std::string& extension_directory,
               const std::string& certificate_dir);
    ~GtkBackend() override;

    void attach(AppCore& core) override { core_ = &core; }

    void wake() override;
    bool on_loop_thread() const override;
    int run(std::function<void()> on_ready) override;
    void quit(int code) override;
    support::Expected<std::shared_ptr<WindowBackend>> create_window(
        const WindowOptions& options) override;

  private:
    static gboolean ready_source(gpointer self);
    void drain();

    AppCore* core_ = nullptr;
    std::shared_ptr<const AssetStore> assets_;
    glib::Object<WebKitWebContext> web_context_;
    glib::Owned<GMainLoop, &g_main_loop_unref> main_loop_;
    std::shared_ptr<InvokeMessages> invoke_messages_;
    std::thread::id loop_thread_;
    WakeSource posted_work_;
    std::function<void()> on_ready_;
    guint ready_source_ = 0;
    int exit_code_ = 0;
    bool quit_requested_ = false;
};

}  // namespace vitrine::detail
