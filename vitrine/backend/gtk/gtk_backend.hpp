#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <thread>

#include "core/backend.hpp"
#include "vitrine/context.hpp"
#include "wake_source.hpp"

namespace vitrine::detail {

class AppCore;

// The GTK main loop and the WebKit web context shared by every window.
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
    WebKitWebContext* web_context_ = nullptr;
    GMainLoop* main_loop_ = nullptr;
    std::thread::id loop_thread_;
    WakeSource posted_work_;
    std::function<void()> on_ready_;
    guint ready_source_ = 0;
    int exit_code_ = 0;
    bool quit_requested_ = false;
};

}  // namespace vitrine::detail
