#pragma once

#include <webkit2/webkit-web-extension.h>

namespace vitrine::extension {

// The native function behind the page API's invoke, for the document of the
// given generation in the top frame of `page`: invoke(command, body, settle),
// where body is the JSON text of the arguments or a Uint8Array, and settle
// receives the encoded answer exactly once. `judge_world` is a script world
// of the extension's own, from which the calling document's URL is read.
// Returns a new reference.
JSCValue* make_invoke_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* main_frame,
                               guint64 generation, WebKitScriptWorld* judge_world);

}  // namespace vitrine::extension
