/*
 * Collects the parts of an application and turns them into an App on the GTK backend. The setters
 * only store what they are given; build checks the display and the extension first, then wires
 * backend, core and plugins together. It moves the stored parts out, so a Builder is good for one
 * successful build.
 */
#include <gtk/gtk.h>

#include "core/app_core.hpp"
#include "extension_location.hpp"
#include "gtk_backend.hpp"
#include "plugins/table_plugin.hpp"
#include "vitrine/app.hpp"

namespace vitrine {

Builder& Builder::context(Context context) {
    context_ = std::move(context);
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

support::Expected<App> Builder::build() {
    if (!gtk_init_check(nullptr, nullptr)) {
        return support::unexpected(std::string("cannot open a display for the windows"));
    }
    // Without the extension no page could call at all; say so rather than
    // run a window whose bridge silently does nothing.
    auto extensions = detail::web_extension_directory();
    if (!extensions) {
        return support::unexpected(extensions.error());
    }
    // Must come before the core is made, since context_ is moved away there.
    auto backend = std::make_unique<detail::GtkBackend>(context_.assets, extensions->string());
    // Ownership of the backend passes to the core below; this plain pointer is kept to attach the
    // core once it exists.
    detail::GtkBackend* gtk = backend.get();
    auto core = std::make_shared<detail::AppCore>(std::move(context_), std::move(handler_),
                                                  std::move(setup_), std::move(backend));
    gtk->attach(core.get());
    for (auto& plugin : detail::core_plugins(*core)) {
        core->register_plugin(std::move(plugin));
    }
    return App(core);
}

}  // namespace vitrine
