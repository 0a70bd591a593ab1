#pragma once

#include <string_view>

namespace orvan {

// Writes `message` and a line feed to standard error and ends the process
// abnormally at once, without clean-up.
[[noreturn]] void fatal_error(std::string_view message);

}  // namespace orvan
