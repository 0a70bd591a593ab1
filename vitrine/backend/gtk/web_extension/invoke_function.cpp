#include "invoke_function.hpp"

#include <cstring>
#include <string>

#include "bridge/wire.hpp"
#include "document_generation.hpp"
#include "glib/owned.hpp"

namespace vitrine::extension {
namespace {

namespace wire = vitrine::detail::wire;

// What one document's invoke function is bound to. Weak references: the
// function may outlive its page and frame, and must not keep them.
struct DocumentBinding {
    DocumentBinding(WebKitWebPage* page_object, WebKitFrame* frame, guint64 document_generation,
                    WebKitScriptWorld* world)
        : generation(document_generation), judge_world(glib::share(world)) {
        g_weak_ref_init(&page, page_object);
        g_weak_ref_init(&main_frame, frame);
    }
    ~DocumentBinding() {
        g_weak_ref_clear(&page);
        g_weak_ref_clear(&main_frame);
    }
    DocumentBinding(const DocumentBinding&) = delete;
    DocumentBinding& operator=(const DocumentBinding&) = delete;

    GWeakRef page;
    GWeakRef main_frame;
    guint64 generation;
    glib::Object<WebKitScriptWorld> judge_world;
};

void free_binding(gpointer data) {
    delete static_cast<DocumentBinding*>(data);
}

// jsc_value_new_function_variadic with its callback's type spelled out: JSC
// calls it with the array of arguments and the data, and reads no result.
JSCValue* new_variadic_function(JSCContext* context, const char* name,
                                void (*callback)(GPtrArray* arguments, gpointer data),
                                gpointer data, GDestroyNotify destroy_data) {
    return jsc_value_new_function_variadic(context, name, reinterpret_cast<GCallback>(callback),
                                           data, destroy_data, G_TYPE_NONE);
}

void settle_with(JSCValue* settle, const char* encoded_answer) {
    const auto result =
        glib::adopt(jsc_value_function_call(settle, G_TYPE_STRING, encoded_answer, G_TYPE_NONE));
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
glib::String command_text(JSCValue* command) {
    if (!jsc_value_is_string(command)) {
        return nullptr;
    }
    const glib::Bytes bytes(jsc_value_to_string_as_bytes(command));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    if (data && std::memchr(data, '\0', size) == nullptr &&
        g_utf8_validate_len(data, size, nullptr)) {
        return glib::String(g_strndup(data, size));
    }
    if (!data || size == 0) {
        return glib::String(g_strdup(""));
    }
    return nullptr;
}

// The body as bytes: the UTF-8 of the JSON text, or the bytes of a Uint8Array
// copied, since the page may change them while the message is on its way.
glib::Bytes body_bytes(JSCValue* body, gboolean* byte_body) {
    if (jsc_value_is_string(body)) {
        *byte_body = FALSE;
        return glib::Bytes(jsc_value_to_string_as_bytes(body));
    }
    if (jsc_value_is_typed_array(body) &&
        jsc_value_typed_array_get_type(body) == JSC_TYPED_ARRAY_UINT8) {
        *byte_body = TRUE;
        const gsize size = jsc_value_typed_array_get_size(body);
        return glib::Bytes(g_bytes_new(jsc_value_typed_array_get_data(body, nullptr), size));
    }
    return nullptr;
}

// `data` is the reference to settle that send_call handed over.
void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    const auto settle = glib::adopt(static_cast<JSCValue*>(data));
    const auto reply = glib::adopt(
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr));
    GVariant* parameters = reply ? webkit_user_message_get_parameters(reply.get()) : nullptr;
    if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
        settle_with(settle.get(), g_variant_get_string(parameters, nullptr));
    } else {
        settle_with(settle.get(), kNoAnswer);
    }
}

// The URL of the document the frame holds now, which is the calling one. It
// is read by script in a world of our own, where the page's script cannot
// reach; the engine's frame and page URIs both run ahead to a pending
// navigation while the old document still runs.
glib::String document_url(WebKitFrame* main_frame, WebKitScriptWorld* judge_world) {
    const auto context =
        glib::adopt(webkit_frame_get_js_context_for_script_world(main_frame, judge_world));
    const auto url = glib::adopt(jsc_context_evaluate(context.get(), "document.URL", -1));
    glib::String text;
    if (url && jsc_value_is_string(url.get())) {
        text.reset(jsc_value_to_string(url.get()));
    }
    jsc_context_clear_exception(context.get());
    return text ? std::move(text) : glib::String(g_strdup(""));
}

void send_call(WebKitWebPage* page, const char* url, const char* command, GBytes* body,
               gboolean byte_body, JSCValue* settle) {
    GVariant* parameters =
        g_variant_new("(ssb@ay)", url, command, byte_body,
                      g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, body, TRUE));
    // The reference to settle goes with the message; on_answer takes it over.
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
    const glib::String command = command_text(command_value);
    if (!command) {
        settle_with(settle, kBadCommand);
        return;
    }
    gboolean byte_body = FALSE;
    const glib::Bytes body = body_bytes(body_value, &byte_body);
    if (!body) {
        settle_with(settle, kBadBody);
        return;
    }
    if (g_bytes_get_size(body.get()) > wire::kMaxBodyBytes) {
        settle_with(settle, kTooLarge);
        return;
    }
    const glib::String url = document_url(main_frame, binding.judge_world.get());
    send_call(page, url.get(), command.get(), body.get(), byte_body, settle);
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
    const auto page = glib::adopt(static_cast<WebKitWebPage*>(g_weak_ref_get(&binding->page)));
    const auto main_frame =
        glib::adopt(static_cast<WebKitFrame*>(g_weak_ref_get(&binding->main_frame)));
    if (page && main_frame) {
        invoke(page.get(), main_frame.get(), *binding,
               static_cast<JSCValue*>(g_ptr_array_index(arguments, 0)),
               static_cast<JSCValue*>(g_ptr_array_index(arguments, 1)), settle);
    } else {
        settle_with(settle, kStaleDocument);
    }
}

}  // namespace

JSCValue* make_invoke_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* main_frame,
                               guint64 generation, WebKitScriptWorld* judge_world) {
    return new_variadic_function(context, "invoke", on_invoke,
                                 new DocumentBinding(page, main_frame, generation, judge_world),
                                 free_binding);
}

}  // namespace vitrine::extension
