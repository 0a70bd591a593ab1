#include "shared_signin/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvan::shared_signin {

void log_signin(std::string_view message) {
    std::string line;
    line.reserve(message.size() + 16);
    line.append("[orvan-signin] ").append(message).push_back('\n');
    // One write call keeps the line whole among concurrent writers.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace orvan::shared_signin
