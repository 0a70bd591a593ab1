#include "document_api.hpp"

#include <string_view>

#include "document_generation.hpp"
#include "invoke_function.hpp"
#include "page_api_source.hpp"

namespace vitrine::extension {
namespace {

void report_exception(JSCContext* context) {
    if (JSCException* exception = jsc_context_get_exception(context)) {
        g_warning("vitrine: the page API failed to install: %s",
                  jsc_exception_get_message(exception));
        jsc_context_clear_exception(context);
    }
}

// The page API's source is one function expression taking the native invoke;
// the native function is handed to it and to nothing else in the page.
void install_into(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame, guint64 generation,
                  WebKitScriptWorld* judge_world) {
    const std::string_view source = vitrine_extension_embedded::page_api_js();
    JSCValue* factory = jsc_context_evaluate_with_source_uri(
        context, source.data(), static_cast<gssize>(source.size()), "vitrine://page-api.js", 1);
    report_exception(context);
    if (!factory || !jsc_value_is_function(factory)) {
        if (factory) {
            g_object_unref(factory);
        }
        return;
    }
    JSCValue* invoke = make_invoke_function(context, page, frame, generation, judge_world);
    JSCValue* result = jsc_value_function_call(factory, JSC_TYPE_VALUE, invoke, G_TYPE_NONE);
    report_exception(context);
    if (result) {
        g_object_unref(result);
    }
    g_object_unref(invoke);
    g_object_unref(factory);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer judge_world) {
    if (!webkit_frame_is_main_frame(frame)) {
        return;
    }
    // Counted before anything else runs in the new document, so every
    // function of the documents before it is stale from here on.
    const guint64 generation = next_document_generation(page);
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    install_into(context, page, frame, generation, static_cast<WebKitScriptWorld*>(judge_world));
    g_object_unref(context);
}

}  // namespace

void install_document_api(WebKitScriptWorld* world) {
    // Lives as long as the web process.
    WebKitScriptWorld* judge_world = webkit_script_world_new_with_name("vitrine-caller");
    g_signal_connect(world, "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                     judge_world);
}

}  // namespace vitrine::extension
