#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/expected.hpp"

namespace vitrine::process {

// What a child's standard stream is connected to. For stdin, Capture means an
// empty pipe: the child reads end-of-file at once.
enum class Stdio { Inherit, Null, Capture };

// A program to start. argv[0] is looked up on PATH the way execvp does it when
// it holds no '/'. The program is started directly, never through a shell.
// The child gets the parent's environment with `env_overrides` set on top,
// the default action for every ordinary signal, an empty signal mask, and no
// descriptors but 0, 1, 2.
struct Spec {
    std::vector<std::string> argv;
    Stdio in = Stdio::Inherit, out = Stdio::Inherit, err = Stdio::Inherit;
    std::vector<std::pair<std::string, std::string>> env_overrides{};
};

struct Output {
    int status = 0;  // the exit code, or 128 + the signal that ended the child
    bool exited_normally = false;
    std::string out, err;  // what the child wrote to captured streams
};

// A started child. Move-only; destroying a Child that was neither waited for
// nor detached detaches it, so a child never stays a zombie. Not for use by
// two threads at once.
class Child {
  public:
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    int pid() const;

    // Waits for the child to end, reading its captured streams meanwhile so
    // that a child filling one pipe never deadlocks against us. Fails when
    // already waited for or detached.
    support::Expected<Output> wait();

    // Lets the child go on alone: its captured streams are closed and it is
    // reaped in the background when it ends.
    void detach();

  private:
    friend support::Expected<Child> spawn(const Spec&);
    Child(int pid, int out_fd, int err_fd);
    void close_pipes();

    int pid_ = -1;  // -1 once waited for or detached
    int out_fd_ = -1, err_fd_ = -1;
};

// Starts a child. The error is the operating system's text, for example
// "No such file or directory (os error 2)" when the program is missing.
support::Expected<Child> spawn(const Spec& spec);

// spawn, then wait.
support::Expected<Output> run(const Spec& spec);

// The operating system's text for an errno value: "<message> (os error <n>)".
std::string os_error_text(int error_number);

}  // namespace vitrine::process
