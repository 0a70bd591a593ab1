#include "document_generation.hpp"

#include "glib/owned.hpp"

namespace vitrine::extension {
namespace {

constexpr const char* kGenerationKey = "vitrine-document-generation";

guint64* generation_of(WebKitWebPage* page) {
    auto* generation = static_cast<guint64*>(g_object_get_data(G_OBJECT(page), kGenerationKey));
    if (!generation) {
        generation = g_new0(guint64, 1);
        g_object_set_data_full(G_OBJECT(page), kGenerationKey, generation, g_free);
    }
    return generation;
}

}  // namespace

guint64 next_document_generation(WebKitWebPage* page) {
    return ++*generation_of(page);
}

bool is_current_document(WebKitWebPage* page, WebKitFrame* main_frame, guint64 generation) {
    // A document that has not run script yet may have no window object; asking
    // for its context makes the engine set one up, which counts it here.
    const auto context = glib::adopt(webkit_frame_get_js_context(main_frame));
    return *generation_of(page) == generation;
}

}  // namespace vitrine::extension
