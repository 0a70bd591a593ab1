/*
 * Runs one HTML page in a WebKit view without the framework's own bridge, as a baseline for the
 * benchmarks. The page talks to three script message handlers: two answer its messages and the
 * third stores the final text and quits the main loop. A BareRun on the stack of run_bare_page
 * carries that loop and text between the callbacks and the caller.
 */
#include "bare_webkit.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "../glib/owned.hpp"
#include "../glib/signal_connection.hpp"

namespace vitrine::bench {
namespace {

struct BareRun {
    glib::Owned<GMainLoop, &g_main_loop_unref> loop;
    std::string result;
};

// The unused BareRun parameter has to stay, because glib::connect requires the handler's last
// parameter to match the data pointer. Returning TRUE tells WebKit that the reply is taken care
// of.
gboolean echo_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                      BareRun*) {
    webkit_script_message_reply_return_value(reply, message);
    return TRUE;
}

// Takes the message and answers only its length, as a command that keeps
// what it was sent answers a small value.
gboolean sink_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                      BareRun*) {
    // The size is in UTF-8 bytes, not characters: a message of "é" is answered with 2.
    const glib::Owned<GBytes, &g_bytes_unref> bytes(jsc_value_to_string_as_bytes(message));
    const auto length = glib::adopt(jsc_value_new_number(
        jsc_value_get_context(message), static_cast<double>(g_bytes_get_size(bytes.get()))));
    webkit_script_message_reply_return_value(reply, length.get());
    return TRUE;
}

void take_result(WebKitUserContentManager*, WebKitJavascriptResult* result, BareRun* run) {
    const glib::String text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
    run->result = text.get();
    g_main_loop_quit(run->loop.get());
}

}  // namespace

std::string run_bare_page(const std::string& html) {
    // Without a display no page is loaded, and the caller gets the text "-1" in place of a result.
    if (!gtk_init_check(nullptr, nullptr)) {
        return "-1";
    }
    BareRun run;
    run.loop.reset(g_main_loop_new(nullptr, FALSE));
    const auto content = glib::adopt(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "bare",
                                                                           nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "sink",
                                                                           nullptr);
    webkit_user_content_manager_register_script_message_handler(content.get(), "done");
    // The connections are declared after run and content, so on return they disconnect before the
    // data their handlers use is destroyed.
    const glib::SignalConnection echo = glib::connect(
        content.get(), "script-message-with-reply-received::bare", echo_message, &run);
    const glib::SignalConnection sink = glib::connect(
        content.get(), "script-message-with-reply-received::sink", sink_message, &run);
    const glib::SignalConnection done =
        glib::connect(content.get(), "script-message-received::done", take_result, &run);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content.get());
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    // Loaded only after the handlers are registered and connected, so the page's first script can
    // already post to them. The .invalid host gives the page an origin that no real server can
    // have.
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), "http://bench.invalid/");
    // Returns only once take_result quits the loop, so the page must post to "done" at the end.
    g_main_loop_run(run.loop.get());
    // GTK keeps its own reference to a toplevel window, so it has to be destroyed explicitly; the
    // view inside goes with it.
    gtk_widget_destroy(window);
    return run.result;
}

}  // namespace vitrine::bench
