// The framework's web process extension: loaded by WebKit into every web
// process of the application, where it gives each window's top document the
// page API and nothing else.
#include <webkit2/webkit-web-extension.h>

#include "document_api.hpp"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
    vitrine::extension::install_document_api(webkit_script_world_get_default());
}
