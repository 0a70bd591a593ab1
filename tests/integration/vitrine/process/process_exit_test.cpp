/*
 * Runs short programs through run and spawn and checks what comes back: a status when the program
 * ran, an error text when it could not be started. Two parameterised suites take their cases from
 * the tables below them. Start failures that need a real file get it from a ScratchDir, which
 * lives until the test body ends, so the file is still there for both calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vitrine/process.hpp"

namespace {

using vitrine::process::run;
using vitrine::process::Spec;

struct ExitCase {
    const char* name;
    std::vector<std::string> argv;
    int status;
    bool exited_normally;
};

class ProcessExit : public testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, ReportsStatus) {
    auto output = run(Spec{GetParam().argv});
    ASSERT_TRUE(output) << output.error();
    EXPECT_EQ(output->status, GetParam().status);
    EXPECT_EQ(output->exited_normally, GetParam().exited_normally);
}

// A death by signal is expected as 128 plus the signal number with exited_normally false, so
// SIGTERM gives 143 and SIGKILL 137. "$$" is the shell's own pid, so the process being waited for
// is the one that dies.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessExit,
    testing::Values(ExitCase{"true", {"true"}, 0, true}, ExitCase{"false", {"false"}, 1, true},
                    ExitCase{"code42", {"sh", "-c", "exit 42"}, 42, true},
                    ExitCase{"code255", {"sh", "-c", "exit 255"}, 255, true},
                    ExitCase{"absolute", {"/bin/sh", "-c", "exit 3"}, 3, true},
                    ExitCase{"sigterm", {"sh", "-c", "kill -TERM $$"}, 128 + 15, false},
                    ExitCase{"sigkill", {"sh", "-c", "kill -KILL $$"}, 128 + 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder of test files, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        char pattern[] = "/tmp/vitrine-process-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name, const std::string& content, mode_t mode) const {
        std::string path = path_ + "/" + name;
        // The temporary stream is destroyed at the end of this statement, so the content is
        // flushed and the file closed before its mode changes.
        std::ofstream(path) << content;
        ::chmod(path.c_str(), mode);
        return path;
    }

  private:
    std::string path_;
};

struct StartFailure {
    const char* name;
    std::vector<std::string> argv;
    std::string error;
};

class ProcessStartFailure : public testing::TestWithParam<StartFailure> {};

TEST_P(ProcessStartFailure, ReportsTheOsErrorInsteadOfAnExitStatus) {
    ScratchDir scratch;
    // A copy, because the parameter is const and a "@name" placeholder is replaced by a real path.
    auto argv = GetParam().argv;
    if (!argv.empty() && argv[0].starts_with("@")) {
        // "@name" stands for a scratch file made as below.
        bool executable = argv[0] == "@no-shebang";
        argv[0] = scratch.file(argv[0].substr(1), "exit 0\n", executable ? 0755 : 0644);
    }
    auto child = vitrine::process::spawn(Spec{argv});
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error(), GetParam().error);
    // The same argv goes through run as well, which must pass on the start error rather than turn
    // it into an Output with a status.
    auto output = run(Spec{argv});
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), GetParam().error);
}

// The explicit length 3 keeps the bytes from the NUL onwards; built from the bare literal, the
// string would be just "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessStartFailure,
    testing::Values(
        StartFailure{"missing_on_path",
                     {"vitrine-no-such-program-8f3a"},
                     "No such file or directory (os error 2)"},
        StartFailure{
            "missing_path", {"/nonexistent/program"}, "No such file or directory (os error 2)"},
        StartFailure{"not_executable", {"@not-executable"}, "Permission denied (os error 13)"},
        // A script without "#!" is not handed to a shell.
        StartFailure{"no_shebang", {"@no-shebang"}, "Exec format error (os error 8)"},
        StartFailure{"empty_argv", {}, "no program given"},
        StartFailure{"empty_program", {""}, "no program given"},
        StartFailure{
            "nul_in_argument", {"echo", std::string("a\0b", 3)}, "argument holds a NUL byte"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessOsErrorText, NamesTheMessageAndTheNumber) {
    EXPECT_EQ(vitrine::process::os_error_text(2), "No such file or directory (os error 2)");
    EXPECT_EQ(vitrine::process::os_error_text(13), "Permission denied (os error 13)");
}

}  // namespace
