#include "page_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/build_settings.hpp"

extern char** environ;

namespace orvan_test {
namespace {

std::string read_line(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

}  // namespace

PageServer::PageServer() {
    int output[2];
    int input[2];
    // Close-on-exec, so that no later child (the web processes) holds the
    // server's input open after the test is done with it.
    if (pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(input, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string tls_dir(support::build_settings::test_tls_dir());
    std::string node = ORVAN_NODE;
    std::string script = ORVAN_PAGE_SERVER;
    std::string port = ORVAN_TEST_SERVICE_PORT;
    char* argv[] = {node.data(), script.data(), tls_dir.data(), port.data(), nullptr};
    if (posix_spawn(&pid_, node.c_str(), &actions, nullptr, argv, environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    ready_ = pid_ > 0 && read_line(output[0]) == "listening";
    close(output[0]);
}

PageServer::~PageServer() {
    if (input_ >= 0) {
        close(input_);
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace orvan_test
