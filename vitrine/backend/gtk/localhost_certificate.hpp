#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace vitrine::detail {

// Trusts the certificate `dir`/server.pem for "localhost" on `context`, when
// `dir` is not empty; the context names the folder only in builds made
// against a local service, so nothing is relaxed in a shipped build.
void trust_localhost_certificate(WebKitWebContext* context, const std::string& dir);

}  // namespace vitrine::detail
