#pragma once

#include <string_view>

namespace orvan::shared_signin {

// Writes "[orvan-signin] " + message + "\n" to standard error in one write,
// so lines of concurrent jobs never mix. Never pass a token or ticket.
void log_signin(std::string_view message);

}  // namespace orvan::shared_signin
