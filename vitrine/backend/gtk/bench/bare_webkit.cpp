#include "bare_webkit.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace vitrine::bench {
namespace {

struct BareRun {
    GMainLoop* loop = nullptr;
    std::string result;
};

gboolean echo_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                      gpointer) {
    webkit_script_message_reply_return_value(reply, message);
    return TRUE;
}

void take_result(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* run = static_cast<BareRun*>(data);
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    run->result = text;
    g_free(text);
    g_main_loop_quit(run->loop);
}

}  // namespace

std::string run_bare_page(const std::string& html) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return "-1";
    }
    BareRun run;
    run.loop = g_main_loop_new(nullptr, FALSE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare",
                                                                           nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "done");
    g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(echo_message),
                     nullptr);
    g_signal_connect(content, "script-message-received::done", G_CALLBACK(take_result), &run);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), "http://bench.invalid/");
    g_main_loop_run(run.loop);
    gtk_widget_destroy(window);
    g_object_unref(content);
    g_main_loop_unref(run.loop);
    return run.result;
}

}  // namespace vitrine::bench
