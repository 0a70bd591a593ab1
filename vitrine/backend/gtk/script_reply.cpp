/*
 * Keeps its own references to a message reply and its JavaScript context: send() answers at most
 * once, and the destructor hands both references to the loop, which rejects the promise if nothing
 * was sent.
 */
#include "script_reply.hpp"

namespace vitrine::detail {
namespace {

// Heap copy of ScriptReply's fields, since release_on_loop may run after that object is gone; the
// callback deletes it.
struct Release {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    bool sent;
};

gboolean release_on_loop(gpointer data) {
    auto* release = static_cast<Release*>(data);
    if (!release->sent) {
        webkit_script_message_reply_return_error_message(release->reply, "no answer");
    }
    webkit_script_message_reply_unref(release->reply);
    g_object_unref(release->context);
    delete release;
    // Must not run again: a second pass would use the deleted data.
    return G_SOURCE_REMOVE;
}

}  // namespace

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(static_cast<JSCContext*>(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
    // Runs at once on the loop thread, otherwise as soon as the loop is free.
    g_main_context_invoke(nullptr, release_on_loop, new Release{reply_, context_, sent_});
}

void ScriptReply::send(std::string encoded_answer) {
    if (sent_) {
        return;
    }
    sent_ = true;
    JSCValue* value = jsc_value_new_string(context_, encoded_answer.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
}

}  // namespace vitrine::detail
