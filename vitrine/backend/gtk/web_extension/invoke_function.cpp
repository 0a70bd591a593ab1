#include "invoke_function.hpp"

#include <cstring>
#include <string>

#include "bridge/wire.hpp"
#include "document_generation.hpp"

namespace vitrine::extension {
namespace {

namespace wire = vitrine::detail::wire;

struct DocumentBinding {
    GWeakRef page;
    GWeakRef main_frame;
    guint64 generation;
    WebKitScriptWorld* judge_world;
};

void free_binding(gpointer data) {
    auto* binding = static_cast<DocumentBinding*>(data);
    g_weak_ref_clear(&binding->page);
    g_weak_ref_clear(&binding->main_frame);
    g_object_unref(binding->judge_world);
    delete binding;
}

void settle_with(JSCValue* settle, const char* encoded_answer) {
    JSCValue* result = jsc_value_function_call(settle, G_TYPE_STRING, encoded_answer, G_TYPE_NONE);
    if (result) {
        g_object_unref(result);
    }
}

// Answers texts the page API reads as a rejection. Constant, so they need
// no JSON escaping.
constexpr const char* kStaleDocument =
    R"({"err":"invoke: the calling document is no longer the window's page"})";
constexpr const char* kNoAnswer = R"({"err":"invoke: the command bridge did not answer"})";
constexpr const char* kBadCommand =
    R"({"err":"invoke: the command name must be text without NUL characters"})";
constexpr const char* kBadBody = R"({"err":"invoke: arguments cannot be sent"})";
constexpr const char* kTooLarge = R"({"err":"invoke: the arguments are too large"})";

// The command name as the UI process compares it: whole, valid UTF-8, no NUL
// that would cut it short on the way.
char* command_text(JSCValue* command) {
    if (!jsc_value_is_string(command)) {
        return nullptr;
    }
    GBytes* bytes = jsc_value_to_string_as_bytes(command);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    char* text = nullptr;
    if (data && std::memchr(data, '\0', size) == nullptr &&
        g_utf8_validate_len(data, size, nullptr)) {
        text = g_strndup(data, size);
    } else if (!data || size == 0) {
        text = g_strdup("");
    }
    g_bytes_unref(bytes);
    return text;
}

// The body as bytes: the UTF-8 of the JSON text, or the bytes of a Uint8Array
// copied, since the page may change them while the message is on its way.
GBytes* body_bytes(JSCValue* body, gboolean* byte_body) {
    if (jsc_value_is_string(body)) {
        *byte_body = FALSE;
        return jsc_value_to_string_as_bytes(body);
    }
    if (jsc_value_is_typed_array(body) &&
        jsc_value_typed_array_get_type(body) == JSC_TYPED_ARRAY_UINT8) {
        *byte_body = TRUE;
        const gsize size = jsc_value_typed_array_get_size(body);
        return g_bytes_new(jsc_value_typed_array_get_data(body, nullptr), size);
    }
    return nullptr;
}

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* settle = static_cast<JSCValue*>(data);
    WebKitUserMessage* reply =
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
    GVariant* parameters = reply ? webkit_user_message_get_parameters(reply) : nullptr;
    if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
        settle_with(settle, g_variant_get_string(parameters, nullptr));
    } else {
        settle_with(settle, kNoAnswer);
    }
    if (reply) {
        g_object_unref(reply);
    }
    g_object_unref(settle);
}

// The URL of the document the frame holds now, which is the calling one. It
// is read by script in a world of our own, where the page's script cannot
// reach; the engine's frame and page URIs both run ahead to a pending
// navigation while the old document still runs.
char* document_url(WebKitFrame* main_frame, WebKitScriptWorld* judge_world) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(main_frame, judge_world);
    JSCValue* url = jsc_context_evaluate(context, "document.URL", -1);
    char* text = nullptr;
    if (url && jsc_value_is_string(url)) {
        text = jsc_value_to_string(url);
    }
    jsc_context_clear_exception(context);
    g_clear_object(&url);
    g_object_unref(context);
    return text ? text : g_strdup("");
}

void send_call(WebKitWebPage* page, const char* url, const char* command, GBytes* body,
               gboolean byte_body, JSCValue* settle) {
    GVariant* parameters =
        g_variant_new("(ssb@ay)", url, command, byte_body,
                      g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, body, TRUE));
    webkit_web_page_send_message_to_view(page,
                                         webkit_user_message_new(wire::kInvokeMessage, parameters),
                                         nullptr, on_answer, g_object_ref(settle));
}

void invoke(WebKitWebPage* page, WebKitFrame* main_frame, const DocumentBinding& binding,
            JSCValue* command_value, JSCValue* body_value, JSCValue* settle) {
    if (!is_current_document(page, main_frame, binding.generation)) {
        settle_with(settle, kStaleDocument);
        return;
    }
    char* command = command_text(command_value);
    if (!command) {
        settle_with(settle, kBadCommand);
        return;
    }
    gboolean byte_body = FALSE;
    GBytes* body = body_bytes(body_value, &byte_body);
    if (!body) {
        settle_with(settle, kBadBody);
    } else if (g_bytes_get_size(body) > wire::kMaxBodyBytes) {
        settle_with(settle, kTooLarge);
    } else {
        char* url = document_url(main_frame, binding.judge_world);
        send_call(page, url, command, body, byte_body, settle);
        g_free(url);
    }
    if (body) {
        g_bytes_unref(body);
    }
    g_free(command);
}

void on_invoke(GPtrArray* arguments, gpointer data) {
    if (arguments->len < 3) {
        return;
    }
    auto* settle = static_cast<JSCValue*>(g_ptr_array_index(arguments, 2));
    if (!jsc_value_is_function(settle)) {
        return;
    }
    auto* binding = static_cast<DocumentBinding*>(data);
    auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&binding->page));
    auto* main_frame = static_cast<WebKitFrame*>(g_weak_ref_get(&binding->main_frame));
    if (page && main_frame) {
        invoke(page, main_frame, *binding, static_cast<JSCValue*>(g_ptr_array_index(arguments, 0)),
               static_cast<JSCValue*>(g_ptr_array_index(arguments, 1)), settle);
    } else {
        settle_with(settle, kStaleDocument);
    }
    g_clear_object(&main_frame);
    g_clear_object(&page);
}

}  // namespace

JSCValue* make_invoke_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* main_frame,
                               guint64 generation, WebKitScriptWorld* judge_world) {
    auto* binding = new DocumentBinding{};
    g_weak_ref_init(&binding->page, page);
    g_weak_ref_init(&binding->main_frame, main_frame);
    binding->generation = generation;
    binding->judge_world = static_cast<WebKitScriptWorld*>(g_object_ref(judge_world));
    return jsc_value_new_function_variadic(context, "invoke", G_CALLBACK(on_invoke), binding,
                                           free_binding, G_TYPE_NONE);
}

}  // namespace vitrine::extension
