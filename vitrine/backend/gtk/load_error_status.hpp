#pragma once

#include <gio/gio.h>

#include "vitrine/webview.hpp"

namespace vitrine::detail {

// The status of a failed load, from the error WebKit reports.
WebErrorStatus status_of_load_error(const GError* error);

// The status of a load refused for its server certificate.
WebErrorStatus status_of_tls_errors(GTlsCertificateFlags flags);

}  // namespace vitrine::detail
