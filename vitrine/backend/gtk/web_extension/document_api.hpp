#pragma once

#include <webkit2/webkit-web-extension.h>

namespace vitrine::extension {

// Puts the framework's page API into every new top document of every page
// in this web process, and into no child frame. Its invoke hands each call
// to the web view together with the URL the engine knows for the calling
// document, so the UI process judges who really called.
void install_document_api(WebKitScriptWorld* world);

}  // namespace vitrine::extension
