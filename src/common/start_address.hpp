#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvan {

// The built-in start address: the service's web origin, the panel path and
// its query.
std::string builtin_start_url();

// The address the application opens. `args` is the whole command line,
// program path first. The first argument after it replaces `builtin` when it
// and `builtin` both parse as absolute URLs, it is https and its host equals
// the built-in host; it is then kept exactly as typed. Otherwise `builtin`.
std::string choose_start_address(const std::vector<std::string>& args, std::string_view builtin);

}  // namespace orvan
