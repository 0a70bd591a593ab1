/*
 * Checks what a child process sees and gives back: its three standard streams, arguments,
 * environment, signal state and open descriptors. Most tests build a Spec, often with shell, pass
 * it to run_ok and compare the captured text with an exact string. Some tests change this
 * process's own descriptors, signals or environment first, because the child's behaviour is judged
 * against them. Signals and descriptors are put back before the results are checked, so that a
 * failure is reported through the normal streams.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/env.hpp"
#include "vitrine/process.hpp"

namespace {

using vitrine::process::Output;
using vitrine::process::run;
using vitrine::process::Spec;
using vitrine::process::Stdio;

// A failed start is recorded as a test failure but does not stop the caller, which goes on with a
// default Output and so may report further mismatches.
Output run_ok(const Spec& spec) {
    auto output = run(spec);
    EXPECT_TRUE(output) << output.error();
    return output ? *output : Output{};
}

Spec shell(const std::string& script, Stdio in = Stdio::Null, Stdio out = Stdio::Capture,
           Stdio err = Stdio::Capture) {
    return Spec{{"sh", "-c", script}, in, out, err, {}};
}

TEST(ProcessStreams, CapturesStdoutAndStderrApart) {
    auto output = run_ok(shell("printf out; printf err >&2; printf more"));
    EXPECT_EQ(output.out, "outmore");
    EXPECT_EQ(output.err, "err");
    EXPECT_EQ(output.status, 0);
}

TEST(ProcessStreams, KeepsBinaryBytes) {
    // The doubled backslashes leave the escapes to the shell's printf, which turns them into the
    // bytes 'a', NUL, 'b', 0xff and newline.
    auto output = run_ok(shell("printf 'a\\000b\\377\\n'"));
    EXPECT_EQ(output.out, std::string("a\0b\xff\n", 5));
}

// Far more than a pipe holds, on both streams, the larger on stderr first: a
// reader that drained stdout to its end before stderr would deadlock here.
TEST(ProcessStreams, LargeOutputOnBothStreamsDoesNotDeadlock) {
    auto output = run_ok(shell(
        "head -c 3000000 /dev/zero | tr '\\000' e >&2; head -c 2000000 /dev/zero | tr '\\000' o;"
        "printf tail >&2"));
    // 3000000 bytes of 'e' plus the four of "tail". The first byte that is not 'e' must sit at
    // index 3000000, which shows that the late write landed after the bulk.
    ASSERT_EQ(output.err.size(), 3000004u);
    ASSERT_EQ(output.out.size(), 2000000u);
    EXPECT_EQ(output.err.find_first_not_of('e'), 3000000u);
    EXPECT_EQ(output.out.find_first_not_of('o'), std::string::npos);
}

TEST(ProcessStreams, NullStreamsDiscardOutput) {
    auto output =
        run_ok(shell("echo to-out; echo to-err >&2", Stdio::Null, Stdio::Null, Stdio::Null));
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(output.status, 0);
}

class ProcessStdin : public testing::TestWithParam<Stdio> {};

// Both give the child end-of-file at once, so a reader of stdin never waits.
TEST_P(ProcessStdin, ReadsEndOfFileAtOnce) {
    // cat returns once stdin ends, and the read that follows must then meet end-of-file too. Any
    // input would show up before "eof".
    auto output = run_ok(shell("cat; if read line; then echo got; else echo eof; fi", GetParam()));
    EXPECT_EQ(output.out, "eof\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ProcessStdin, testing::Values(Stdio::Null, Stdio::Capture),
                         [](const auto& info) {
                             return info.param == Stdio::Null ? "Null" : "Capture";
                         });

// Points one of this process's standard descriptors at a file for a while.
class RedirectedDescriptor {
  public:
    // The duplicate is taken before the descriptor is replaced, so the destructor can restore it.
    // Flushing first sends text already buffered by stdio to the old target instead of the file.
    RedirectedDescriptor(int fd, const std::string& path) : fd_(fd), saved_(::dup(fd)) {
        std::fflush(nullptr);
        // A file for stdin must already exist, while one for an output stream is created or
        // emptied.
        int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
        int file = ::open(path.c_str(), flags, 0600);
        ::dup2(file, fd);
        ::close(file);
    }
    ~RedirectedDescriptor() {
        // Text buffered during the redirection belongs in the file, so it is flushed before the
        // old descriptor comes back.
        std::fflush(nullptr);
        ::dup2(saved_, fd_);
        ::close(saved_);
    }

  private:
    int fd_, saved_;
};

std::string read_file(const std::string& path) {
    std::string content;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            content.append(buffer, count);
        }
        std::fclose(file);
    }
    return content;
}

TEST(ProcessStreams, InheritedStreamsAreThisProcessDescriptors) {
    // The pid in the names keeps test processes running at the same time from sharing files.
    std::string in_path = "/tmp/vitrine-process-in-" + std::to_string(::getpid());
    std::string err_path = "/tmp/vitrine-process-err-" + std::to_string(::getpid());
    {
        FILE* in = std::fopen(in_path.c_str(), "w");
        std::fputs("from parent stdin\n", in);
        std::fclose(in);
    }
    Output output;
    {
        // Both redirections end with this block, so the original stderr is back before the checks
        // below can print to it.
        RedirectedDescriptor in(STDIN_FILENO, in_path);
        RedirectedDescriptor err(STDERR_FILENO, err_path);
        output = run_ok(
            shell("read line; echo \"$line\" >&2", Stdio::Inherit, Stdio::Capture, Stdio::Inherit));
    }
    EXPECT_EQ(read_file(err_path), "from parent stdin\n");
    EXPECT_EQ(output.err, "");
    std::remove(in_path.c_str());
    std::remove(err_path.c_str());
}

TEST(ProcessArguments, ArePassedVerbatimWithoutAShell) {
    // printf repeats its format for each remaining argument, so every argument appears in its own
    // brackets. The empty one shows as "[]", and "$HOME" and "*" must come through unexpanded.
    auto output = run_ok(Spec{{"printf", "[%s]", "a b", "$HOME", "*", ";", "'q'", "", "-n"},
                              Stdio::Null,
                              Stdio::Capture,
                              Stdio::Capture,
                              {}});
    EXPECT_EQ(output.out, "[a b][$HOME][*][;]['q'][][-n]");
}

TEST(ProcessEnvironment, InheritsThisProcessAndAppliesOverrides) {
    ASSERT_TRUE(support::set_env_var("VITRINE_TEST_INHERITED", "from-parent"));
    ASSERT_TRUE(support::set_env_var("VITRINE_TEST_REPLACED", "old"));
    auto spec = shell(
        "printf '%s|%s|%s' \"$VITRINE_TEST_INHERITED\" \"$VITRINE_TEST_REPLACED\" "
        "\"$VITRINE_TEST_ADDED\"");
    // One name is given twice and the later value must win, so "new" is expected rather than
    // "first". The '=' inside a value is allowed, unlike one in a name.
    spec.env_overrides = {{"VITRINE_TEST_REPLACED", "first"},
                          {"VITRINE_TEST_ADDED", "a=b c"},
                          {"VITRINE_TEST_REPLACED", "new"}};
    EXPECT_EQ(run_ok(spec).out, "from-parent|new|a=b c");
    // The overrides are the child's alone.
    EXPECT_EQ(support::read_env_var("VITRINE_TEST_REPLACED"), "old");
    EXPECT_EQ(support::read_env_var("VITRINE_TEST_ADDED"), std::nullopt);
}

TEST(ProcessEnvironment, RefusesBadOverrides) {
    // An empty name, a '=' in the name, and a NUL in the name or the value. The explicit lengths
    // keep the bytes after each NUL.
    const std::pair<std::string, std::string> bad[] = {
        {"", "x"}, {"A=B", "x"}, {std::string("A\0B", 3), "x"}, {"A", std::string("x\0y", 3)}};
    for (const auto& entry : bad) {
        auto spec = shell("true");
        spec.env_overrides = {entry};
        EXPECT_FALSE(run(spec)) << entry.first;
    }
}

// The hexadecimal signal set that /proc/<pid>/status shows on a line
// "<field>:\t<hex>".
unsigned long long status_signal_set(const std::string& status, const std::string& field) {
    auto at = status.find(field + ":\t");
    if (at == std::string::npos) {
        ADD_FAILURE() << field << " missing from " << status;
        // All bits set cannot match the empty set the callers expect, so a missing field fails
        // their checks as well.
        return ~0ull;
    }
    // The offset skips the field name plus the two characters ":\t"; the set is then 16
    // hexadecimal digits.
    return std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16);
}

// Whatever this process has ignored or blocked, the child starts clean. (The
// C library's own two real-time signals, 32 and 33, stay ignored across its
// posix_spawn; they are outside the ordinary set checked here.)
TEST(ProcessSignals, ChildStartsWithDefaultActionsAndNothingBlocked) {
    // The old actions are kept so they can be restored after the run; both ordinary and real-time
    // signals are covered.
    auto old_pipe = ::signal(SIGPIPE, SIG_IGN);
    auto old_usr2 = ::signal(SIGUSR2, SIG_IGN);
    auto old_rt = ::signal(SIGRTMIN + 1, SIG_IGN);
    sigset_t block, previous;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    sigaddset(&block, SIGRTMIN + 2);
    ::pthread_sigmask(SIG_BLOCK, &block, &previous);

    // /proc/self is the process that opens it, so cat prints the signal state of the child itself.
    auto output =
        run_ok(Spec{{"cat", "/proc/self/status"}, Stdio::Null, Stdio::Capture, Stdio::Capture, {}});

    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::signal(SIGPIPE, old_pipe);
    ::signal(SIGUSR2, old_usr2);
    ::signal(SIGRTMIN + 1, old_rt);
    // Signal n is bit n - 1 in these sets, so signals 32 and 33 are bits 31 and 32.
    constexpr unsigned long long c_library_internal = (1ull << 31) | (1ull << 32);
    EXPECT_EQ(status_signal_set(output.out, "SigBlk"), 0u);
    EXPECT_EQ(status_signal_set(output.out, "SigIgn") & ~c_library_internal, 0u);
}

TEST(ProcessDescriptors, ChildGetsOnlyTheStandardThree) {
    int leaked = ::open("/dev/null", O_RDONLY);  // deliberately not close-on-exec
    // The test proves something only if the extra descriptor lies outside 0 to 2, which the child
    // has anyway.
    ASSERT_GT(leaked, 2);
    auto output =
        run_ok(Spec{{"ls", "/proc/self/fd"}, Stdio::Null, Stdio::Capture, Stdio::Capture, {}});
    ::close(leaked);
    // ls itself holds one more: the folder it lists.
    std::vector<std::string> names;
    size_t start = 0;
    // Splits at each newline, so "0\n1\n2\n3\n" gives four names and no empty one at the end.
    for (size_t end; (end = output.out.find('\n', start)) != std::string::npos; start = end + 1) {
        names.push_back(output.out.substr(start, end - start));
    }
    // A fatal check, because the lines below index into names.
    ASSERT_EQ(names.size(), 4u) << output.out;
    EXPECT_EQ(names[0], "0");
    EXPECT_EQ(names[1], "1");
    EXPECT_EQ(names[2], "2");
}

}  // namespace
