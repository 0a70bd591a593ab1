#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvan::shared_signin {

// The one-shot modes of a shell's command line. `args` is the whole command
// line, program path first. nullopt when neither "--orvan-signin-state" nor
// "--orvan-signout" is among them; otherwise runs that mode, prints its line
// and returns the exit code (0, or 2 when the sign-out failed) for the caller
// to exit with.
std::optional<int> run_signin_cli(const std::vector<std::string>& args);

}  // namespace orvan::shared_signin
