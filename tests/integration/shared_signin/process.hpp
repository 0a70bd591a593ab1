#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvan::shared_signin::testing {

struct ProcessResult {
    int exit_code = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `argv` (argv[0] is passed as given; the program is `program`) with
// `env` added to this process's environment, waits and collects its output.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& argv,
                          const std::vector<std::string>& env = {});

// A child left running; its standard output is readable line by line.
// Killed with SIGKILL and reaped when dropped, unless already reaped.
class Child {
  public:
    Child(const std::string& program, const std::vector<std::string>& argv,
          const std::vector<std::string>& env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of output without its line feed; "" on end or after `timeout_ms`.
    std::string read_line(int timeout_ms);
    // Sends `signal` and waits for the child; returns its wait status.
    int kill_and_wait(int signal);
    // Waits for a normal end; the exit code, or -1.
    int wait();

  private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string buffered_;
};

}  // namespace orvan::shared_signin::testing
