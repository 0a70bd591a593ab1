#pragma once

#include <webkit2/webkit-web-extension.h>

namespace vitrine::extension {

// Counts the top documents a page has had. An invoke function belongs to
// the document of one generation; once the page's top frame holds another
// document, calls through the old function are refused, wherever a
// reference to it survived.
guint64 next_document_generation(WebKitWebPage* page);
bool is_current_document(WebKitWebPage* page, WebKitFrame* main_frame, guint64 generation);

}  // namespace vitrine::extension
