#include "localhost_certificate.hpp"

namespace vitrine::detail {

void trust_localhost_certificate(WebKitWebContext* context, const std::string& dir) {
    if (dir.empty()) {
        return;
    }
    std::string file = dir + "/server.pem";
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(file.c_str(), &error);
    if (!certificate) {
        g_error_free(error);
        return;
    }
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, "localhost");
    g_object_unref(certificate);
}

}  // namespace vitrine::detail
