#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/expected.hpp"

namespace orvan {

// The file of the running program; the operating system's error text when
// it cannot be read.
support::Expected<std::string> current_exe_path();

// Starts `program` as a new process of its own with `url` as its one
// argument (never through a shell), with the standard streams inherited, and
// lets it run on alone. The operating system's error text when it cannot be
// started.
support::Expected<void> start_detached_instance(const std::string& program, const std::string& url);

// Where the program to start lives (current_exe_path for the shell itself).
using ProgramLocator = std::function<support::Expected<std::string>()>;

// Checks `url` as a panel address on the host of `start_url`, then starts the
// program that `locate_program` finds on the address's serialized form.
// Error texts: "orvan_open_app_window: no panel address", "bad address",
// "foreign host refused", or the operating system's text.
support::Expected<void> open_app_window_with(const ProgramLocator& locate_program,
                                             std::string_view url, std::string_view start_url);

}  // namespace orvan
