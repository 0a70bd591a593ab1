#include "assembly/platform_backend.hpp"

#include <gtk/gtk.h>

#include "extension_location.hpp"
#include "gtk_backend.hpp"

namespace vitrine::detail {

support::Expected<std::unique_ptr<Backend>> make_platform_backend(const Context& context) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return support::unexpected(std::string("cannot open a display for the windows"));
    }
    // Without the extension no page could call at all; say so rather than
    // run a window whose bridge silently does nothing.
    auto extensions = web_extension_directory();
    if (!extensions) {
        return support::unexpected(extensions.error());
    }
    return std::unique_ptr<Backend>(std::make_unique<GtkBackend>(
        context.assets, extensions->string(), context.localhost_certificate_dir));
}

}  // namespace vitrine::detail
