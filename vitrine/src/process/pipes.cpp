#include "pipes.hpp"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "vitrine/process.hpp"

namespace vitrine::process_detail {

namespace {

// Moves fd above 2 when it landed on a standard descriptor that the parent
// had closed. False with errno set on failure.
bool lift_above_standard(UniqueFd& fd) {
    if (fd.get() > 2) {
        return true;
    }
    int lifted = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (lifted < 0) {
        return false;
    }
    fd.reset(lifted);
    return true;
}

}  // namespace

support::Expected<Pipe> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return support::unexpected(process::os_error_text(errno));
    }
    Pipe pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
    if (!lift_above_standard(pipe.read_end) || !lift_above_standard(pipe.write_end)) {
        return support::unexpected(process::os_error_text(errno));
    }
    return pipe;
}

}  // namespace vitrine::process_detail
