#pragma once

#include <string>

namespace vitrine::bench {

// Loads `html` in a plain WebKitWebView whose "bare" script message handler
// replies with the message itself and whose "sink" handler replies with the
// length of the message text, and returns the text the page reports
// through the "done" handler.
std::string run_bare_page(const std::string& html);

}  // namespace vitrine::bench
