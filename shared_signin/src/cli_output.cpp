/*
 * Prepares the three standard streams and writes single lines, so that a lost line comes back as
 * false from the write.
 */
#include "cli_output.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/fd_io.hpp"

namespace orvan::shared_signin {
namespace {

// Opened read-only on purpose: every write to it fails.
void hold_if_closed(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
        return;
    }
    const int held = ::open("/dev/null", O_RDONLY);
    // open returns the lowest free number. Since the streams are held in ascending order, that is
    // normally fd itself, which must then stay open.
    if (held >= 0 && held != fd) {
        ::dup2(held, fd);
        ::close(held);
    }
}

}  // namespace

void prepare_cli_streams() {
    hold_if_closed(STDIN_FILENO);
    hold_if_closed(STDOUT_FILENO);
    hold_if_closed(STDERR_FILENO);
    ::signal(SIGPIPE, SIG_IGN);
}

bool write_cli_line(int fd, std::string_view line) {
    std::string bytes(line);
    bytes.push_back('\n');
    return support::write_all(fd, bytes);
}

}  // namespace orvan::shared_signin
