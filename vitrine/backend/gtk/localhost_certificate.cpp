#include "localhost_certificate.hpp"

#include "glib/owned.hpp"

namespace vitrine::detail {

void trust_localhost_certificate(WebKitWebContext* context, const std::string& dir) {
    if (dir.empty()) {
        return;
    }
    std::string file = dir + "/server.pem";
    glib::Error error;
    const auto certificate =
        glib::adopt(g_tls_certificate_new_from_file(file.c_str(), glib::out(error)));
    if (certificate) {
        webkit_web_context_allow_tls_certificate_for_host(context, certificate.get(), "localhost");
    }
}

}  // namespace vitrine::detail
