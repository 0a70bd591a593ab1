#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <optional>
#include <string>
#include <vector>

#include "environment.hpp"
#include "pipes.hpp"
#include "vitrine/process.hpp"

namespace vitrine::process {

using process_detail::Pipe;
using process_detail::UniqueFd;

namespace {

// posix_spawn's file actions, owned.
class FileActions {
  public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// posix_spawn's attributes, owned: the child starts with every signal at its
// default action and none blocked, whatever this process has set up.
class CleanSignalAttributes {
  public:
    CleanSignalAttributes() {
        ::posix_spawnattr_init(&attributes_);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~CleanSignalAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    CleanSignalAttributes(const CleanSignalAttributes&) = delete;
    CleanSignalAttributes& operator=(const CleanSignalAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// A NULL-terminated array of pointers into `texts`, which must outlive it.
std::vector<char*> c_string_array(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::optional<std::string> check_argv(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        return "no program given";
    }
    for (const auto& argument : argv) {
        if (argument.find('\0') != std::string::npos) {
            return "argument holds a NUL byte";
        }
    }
    return std::nullopt;
}

// The parent's side of one child stream: the end it keeps (Capture only) and
// the end the child gets, closed in the parent once the child has started.
struct StreamPlan {
    UniqueFd parent_end;
    UniqueFd child_end;
};

support::Expected<StreamPlan> plan_stream(Stdio mode, int target, FileActions& actions) {
    StreamPlan plan;
    if (mode == Stdio::Null) {
        int flags = target == STDIN_FILENO ? O_RDONLY : O_WRONLY;
        ::posix_spawn_file_actions_addopen(actions.get(), target, "/dev/null", flags, 0);
    } else if (mode == Stdio::Capture) {
        auto pipe = process_detail::make_pipe();
        if (!pipe) {
            return support::unexpected(std::move(pipe).error());
        }
        bool child_reads = target == STDIN_FILENO;
        plan.child_end = std::move(child_reads ? pipe->read_end : pipe->write_end);
        plan.parent_end = std::move(child_reads ? pipe->write_end : pipe->read_end);
        ::posix_spawn_file_actions_adddup2(actions.get(), plan.child_end.get(), target);
    }
    return plan;
}

}  // namespace

support::Expected<Child> spawn(const Spec& spec) {
    if (auto problem = check_argv(spec.argv)) {
        return support::unexpected(*problem);
    }
    auto environment = process_detail::child_environment(spec.env_overrides);
    if (!environment) {
        return support::unexpected(std::move(environment).error());
    }
    FileActions actions;
    std::vector<StreamPlan> streams;
    const std::pair<Stdio, int> wanted[] = {
        {spec.in, STDIN_FILENO}, {spec.out, STDOUT_FILENO}, {spec.err, STDERR_FILENO}};
    for (auto [mode, target] : wanted) {
        auto plan = plan_stream(mode, target, actions);
        if (!plan) {
            return support::unexpected(std::move(plan).error());
        }
        streams.push_back(std::move(*plan));
    }
    ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    CleanSignalAttributes attributes;

    std::vector<std::string> argv = spec.argv;
    auto argv_pointers = c_string_array(argv);
    auto env_pointers = c_string_array(*environment);
    pid_t pid = -1;
    int failure = ::posix_spawnp(&pid, argv_pointers[0], actions.get(), attributes.get(),
                                 argv_pointers.data(), env_pointers.data());
    if (failure != 0) {
        return support::unexpected(os_error_text(failure));
    }
    // Captured stdin is an empty pipe: closing our end gives the child EOF.
    streams[0].parent_end.reset();
    return Child(pid, streams[1].parent_end.release(), streams[2].parent_end.release());
}

support::Expected<Output> run(const Spec& spec) {
    auto child = spawn(spec);
    if (!child) {
        return support::unexpected(std::move(child).error());
    }
    return child->wait();
}

}  // namespace vitrine::process
