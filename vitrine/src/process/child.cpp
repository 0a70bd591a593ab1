#include <errno.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "reaper.hpp"
#include "vitrine/process.hpp"

namespace vitrine::process {

namespace {

// Reads what is available on fd into sink; closes fd and sets it to -1 at
// end-of-file or on a read error.
void drain_ready(int& fd, std::string& sink) {
    char buffer[64 * 1024];
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
        sink.append(buffer, static_cast<size_t>(count));
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    ::close(fd);
    fd = -1;
}

// Reads both captured streams until each reaches end-of-file, whichever the
// child writes first, so that neither pipe can fill up and stall it.
void read_captured(int& out_fd, int& err_fd, Output& output) {
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd watched[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (watched[0].revents != 0) {
            drain_ready(out_fd, output.out);
        }
        if (watched[1].revents != 0) {
            drain_ready(err_fd, output.err);
        }
    }
}

void decode_status(int status, Output& output) {
    if (WIFEXITED(status)) {
        output.status = WEXITSTATUS(status);
        output.exited_normally = true;
    } else if (WIFSIGNALED(status)) {
        output.status = 128 + WTERMSIG(status);
        output.exited_normally = false;
    }
}

}  // namespace

Child::Child(int pid, int out_fd, int err_fd) : pid_(pid), out_fd_(out_fd), err_fd_(err_fd) {}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      err_fd_(std::exchange(other.err_fd_, -1)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        detach();
        pid_ = std::exchange(other.pid_, -1);
        out_fd_ = std::exchange(other.out_fd_, -1);
        err_fd_ = std::exchange(other.err_fd_, -1);
    }
    return *this;
}

Child::~Child() {
    detach();
}

int Child::pid() const {
    return pid_;
}

support::Expected<Output> Child::wait() {
    if (pid_ < 0) {
        return support::unexpected("the child was already waited for or detached");
    }
    Output output;
    read_captured(out_fd_, err_fd_, output);
    close_pipes();
    int status = 0;
    pid_t pid = std::exchange(pid_, -1);
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return support::unexpected(os_error_text(errno));
        }
    }
    decode_status(status, output);
    return output;
}

void Child::detach() {
    close_pipes();
    if (pid_ >= 0) {
        process_detail::reap_in_background(std::exchange(pid_, -1));
    }
}

void Child::close_pipes() {
    for (int* fd : {&out_fd_, &err_fd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

}  // namespace vitrine::process
