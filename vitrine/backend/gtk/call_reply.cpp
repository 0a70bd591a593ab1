#include "call_reply.hpp"

#include "bridge/wire.hpp"

namespace vitrine::detail {
namespace {

struct PendingRelease {
    WebKitUserMessage* message;
    bool sent;
};

void reply_with(WebKitUserMessage* message, const char* encoded_answer) {
    webkit_user_message_send_reply(
        message,
        webkit_user_message_new(wire::kAnswerMessage, g_variant_new_string(encoded_answer)));
}

gboolean release_on_loop(gpointer data) {
    auto* release = static_cast<PendingRelease*>(data);
    if (!release->sent) {
        reply_with(release->message, R"({"err":"no answer"})");
    }
    g_object_unref(release->message);
    delete release;
    return G_SOURCE_REMOVE;
}

}  // namespace

CallReply::CallReply(WebKitUserMessage* message)
    : message_(static_cast<WebKitUserMessage*>(g_object_ref(message))) {}

CallReply::~CallReply() {
    // Runs at once on the loop thread, otherwise as soon as the loop is free:
    // WebKit objects are released on the thread that owns them.
    g_main_context_invoke(nullptr, release_on_loop, new PendingRelease{message_, sent_});
}

void CallReply::send(std::string encoded_answer) {
    if (sent_) {
        return;
    }
    sent_ = true;
    reply_with(message_, encoded_answer.c_str());
}

}  // namespace vitrine::detail
