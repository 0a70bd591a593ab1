#include "shared_signin/log.hpp"

#include <unistd.h>

#include <string>

#include "support/fd_io.hpp"

namespace orvan::shared_signin {

void log_signin(std::string_view message) {
    std::string line;
    line.reserve(message.size() + 16);
    line.append("[orvan-signin] ").append(message).push_back('\n');
    // One write call keeps the line whole among concurrent writers.
    (void)support::write_all(STDERR_FILENO, line);
}

}  // namespace orvan::shared_signin
