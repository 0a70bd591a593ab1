/*
 * Starts helper programs with posix_spawn, either to completion with their output collected
 * (run_process) or left running with a pipe on their standard output (Child). Both go through
 * spawn, which builds the argument and environment arrays and throws when the program cannot be
 * started. A Child owns its process id and the pipe's read end; once the process is reaped the id
 * becomes -1, and later calls to kill_and_wait or wait return -1 without touching any process.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

extern char** environ;

namespace orvan::shared_signin::testing {
namespace {

// Keyed by variable name, so an entry in `extra` replaces the inherited one instead of standing
// beside it: with A=1 inherited, "A=2" leaves only A=2, and plain "A" leaves no A.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        vars[entry.substr(0, entry.find('='))] = entry;
    }
    for (const auto& entry : extra) {
        const std::string name = entry.substr(0, entry.find('='));
        if (entry.find('=') == std::string::npos) {
            vars.erase(name);  // a bare name removes the variable
        } else {
            vars[name] = entry;
        }
    }
    std::vector<std::string> out;
    for (auto& [name, entry] : vars)
        out.push_back(entry);
    return out;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// null at the end is how the new program finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Takes argv by value because posix_spawn wants writable char pointers. The program is used as a
// path, without a search through PATH.
pid_t spawn(const std::string& program, std::vector<std::string> argv,
            const std::vector<std::string>& env, posix_spawn_file_actions_t* actions) {
    std::vector<std::string> envp = merged_environment(env);
    auto arg_ptrs = pointers(argv);
    auto env_ptrs = pointers(envp);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), actions, nullptr, arg_ptrs.data(), env_ptrs.data()) !=
        0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

std::string slurp(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

// A child ended by a signal has no exit code and gives -1.
int exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Output goes to temporary files, not pipes, so a child can write any amount to either stream
// while this process does nothing but wait for it.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& argv,
                          const std::vector<std::string>& env) {
    // mkstemp writes the chosen name over the Xs, so these have to be writable arrays.
    char out_path[] = "/tmp/signin-out.XXXXXX";
    char err_path[] = "/tmp/signin-err.XXXXXX";
    const int out_fd = ::mkstemp(out_path);
    const int err_fd = ::mkstemp(err_path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    const pid_t pid = spawn(program, argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out_fd);
    ::close(err_fd);
    // Opens the files by name, which reads from their start; out_fd and err_fd share their
    // position with the child's writes. It has to come before the files are unlinked.
    ProcessResult result{exit_code_of(status), slurp(out_path), slurp(err_path)};
    ::unlink(out_path);
    ::unlink(err_path);
    return result;
}

Child::Child(const std::string& program, const std::vector<std::string>& argv,
             const std::vector<std::string>& env) {
    int fds[2];
    // Close-on-exec keeps both ends out of the children. The dup2 below gives this child a
    // standard output without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_ = spawn(program, argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // This process has closed its own write end by now; otherwise read_line would never see the
    // end of the output.
    out_fd_ = fds[0];
}

Child::~Child() {
    if (pid_ > 0)
        kill_and_wait(SIGKILL);
    if (out_fd_ >= 0)
        ::close(out_fd_);
}

std::string Child::read_line(int timeout_ms) {
    for (;;) {
        // One read can bring several lines or part of one. With "held\nbu" buffered, "held" is
        // returned and "bu" waits for its rest. An unfinished last line is not returned.
        if (const auto nl = buffered_.find('\n'); nl != std::string::npos) {
            std::string line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return line;
        }
        pollfd p{out_fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0)
            return "";
        char chunk[256];
        const ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
        if (n <= 0)
            return "";
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

int Child::kill_and_wait(int signal) {
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The system may give a reaped id to another process, so it must not be signalled or waited
    // for again.
    pid_ = -1;
    return status;
}

int Child::wait() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return exit_code_of(status);
}

}  // namespace orvan::shared_signin::testing
