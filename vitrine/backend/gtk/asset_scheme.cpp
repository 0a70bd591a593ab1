/*
 * Answers page requests for the custom scheme from an AssetStore. Registration hands WebKit a
 * heap-allocated SchemeData, which comes back to serve_asset with each request and is deleted by
 * free_scheme_data when WebKit drops the registration. A request ends either with a stream over a
 * copy of the asset or with a not-found error.
 */
#include "asset_scheme.hpp"

#include <string>
#include <string_view>

#include "bridge/origin.hpp"
#include "glib/owned.hpp"

namespace vitrine::detail {
namespace {

struct SchemeData {
    std::shared_ptr<const AssetStore> assets;
};

// Goes by the last suffix and is case-sensitive: /app.min.js gives text/javascript, while
// /LOGO.PNG falls through to application/octet-stream. Browsers refuse module scripts without a
// JavaScript type, so unknown script suffixes must be added here.
const char* mime_type_of(std::string_view path) {
    auto ends_with = [&](std::string_view suffix) { return path.ends_with(suffix); };
    if (ends_with(".html") || ends_with(".htm")) {
        return "text/html";
    }
    if (ends_with(".js") || ends_with(".mjs")) {
        return "text/javascript";
    }
    if (ends_with(".css")) {
        return "text/css";
    }
    if (ends_with(".json")) {
        return "application/json";
    }
    if (ends_with(".svg")) {
        return "image/svg+xml";
    }
    if (ends_with(".png")) {
        return "image/png";
    }
    if (ends_with(".ico")) {
        return "image/x-icon";
    }
    if (ends_with(".wasm")) {
        return "application/wasm";
    }
    return "application/octet-stream";
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
    auto* scheme = static_cast<SchemeData*>(data);
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (path.empty() || path == "/") {
        path = "/index.html";
    }
    std::optional<std::string> body;
    // A null store is allowed; each request then ends in the not-found error below.
    if (scheme->assets) {
        body = scheme->assets->read(path);
    }
    if (!body) {
        const glib::Error error(
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset %s not found", path.c_str()));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    auto size = static_cast<gssize>(body->size());
    // The stream may be read after this function has returned and body is gone, so it gets its own
    // copy, which g_free releases.
    const auto stream = glib::adopt(
        g_memory_input_stream_new_from_data(g_memdup2(body->data(), body->size()), size, g_free));
    // The type comes from the rewritten path, so a request for / is served as text/html.
    webkit_uri_scheme_request_finish(request, stream.get(), size, mime_type_of(path));
}

void free_scheme_data(gpointer data) {
    delete static_cast<SchemeData*>(data);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, std::shared_ptr<const AssetStore> assets) {
    std::string scheme(kAssetScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset,
                                           new SchemeData{std::move(assets)}, free_scheme_data);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure keeps the assets from counting as mixed content; CORS-enabled lets cross-origin
    // requests to the scheme be made under the usual CORS rules.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vitrine::detail
