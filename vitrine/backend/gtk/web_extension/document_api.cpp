#include "document_api.hpp"

#include <string_view>

#include "document_generation.hpp"
#include "glib/owned.hpp"
#include "glib/signal_connection.hpp"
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
    const auto factory = glib::adopt(jsc_context_evaluate_with_source_uri(
        context, source.data(), static_cast<gssize>(source.size()), "vitrine://page-api.js", 1));
    report_exception(context);
    if (!factory || !jsc_value_is_function(factory.get())) {
        return;
    }
    const auto invoke =
        glib::adopt(make_invoke_function(context, page, frame, generation, judge_world));
    const auto result = glib::adopt(
        jsc_value_function_call(factory.get(), JSC_TYPE_VALUE, invoke.get(), G_TYPE_NONE));
    report_exception(context);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              WebKitScriptWorld* judge_world) {
    if (!webkit_frame_is_main_frame(frame)) {
        return;
    }
    // Counted before anything else runs in the new document, so every
    // function of the documents before it is stale from here on.
    const guint64 generation = next_document_generation(page);
    const auto context = glib::adopt(webkit_frame_get_js_context_for_script_world(frame, world));
    install_into(context.get(), page, frame, generation, judge_world);
}

// The judge world and the connection that installs the page API, for the
// life of the web process.
struct DocumentApi {
    glib::Object<WebKitScriptWorld> judge_world;
    glib::SignalConnection window_object_cleared;
};

}  // namespace

void install_document_api(WebKitScriptWorld* world) {
    // Never freed: the web process ends with it, and nothing may run the
    // handler's teardown while WebKit is shutting the process down.
    auto* api =
        new DocumentApi{glib::adopt(webkit_script_world_new_with_name("vitrine-caller")), {}};
    api->window_object_cleared = glib::connect(world, "window-object-cleared",
                                               on_window_object_cleared, api->judge_world.get());
}

}  // namespace vitrine::extension
