#include <chrono>

#include "flow_fixture.hpp"
#include "process.hpp"

namespace orvan::shared_signin {
namespace {

using namespace std::chrono_literals;
using testing::run_process;

// The modes run in the shell program itself (its test build, which talks to
// the fake service); the probe stands in only where the program would go on
// to open its window.
class OneShotModes : public testing::SigninFlow {
  protected:
    testing::ProcessResult shell(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        env.push_back("ORVAN_SIGNIN_DIR=" + dir().string());
        return run_process(SIGNIN_SHELL_PROGRAM, argv, env);
    }
    testing::ProcessResult probe(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        env.push_back("ORVAN_SIGNIN_DIR=" + dir().string());
        return run_process(SIGNIN_PROBE, argv, env);
    }
};

TEST_F(OneShotModes, StatePrintsWhetherAValidRecordIsStored) {
    const struct {
        const char* name;
        std::optional<std::string> stored;
        const char* line;
    } cases[] = {
        {"none", std::nullopt, "shared sign-in: signed out\n"},
        {"invalid", "not json", "shared sign-in: signed out\n"},
        {"valid", SharedRecord::make("u1", testing::kStoredToken)->to_json(),
         "shared sign-in: signed in\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(vault_delete(vault_key()));
        if (c.stored) {
            ASSERT_TRUE(vault_store(vault_key(), *c.stored));
        }
        const auto result = shell({"shell", "--orvan-signin-state"}, {"ORVAN_SHARED_SIGNIN=0"});
        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(result.out, c.line) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir())) << "the state takes no lock";
}

TEST_F(OneShotModes, StateWinsOverSignOutInEitherOrder) {
    store_record();
    for (const auto& argv :
         {std::vector<std::string>{"shell", "--orvan-signout", "--orvan-signin-state"},
          std::vector<std::string>{"shell", "--orvan-signin-state", "--orvan-signout"}}) {
        const auto result = shell(argv);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "shared sign-in: signed in\n");
    }
    EXPECT_TRUE(stored_record());
}

TEST_F(OneShotModes, SignOutPrintsWhatItRemoved) {
    store_record();
    service().reply("/api/auth/logout", 200, "{}");
    auto result = shell({"shell", "x", "--orvan-signout"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "shared sign-in: signed out (record removed)\n");
    EXPECT_EQ(service().requests_to("/api/auth/logout").size(), 1u);
    EXPECT_FALSE(stored_text());
    const std::int64_t marker = read_signed_out_at(dir());
    EXPECT_GT(marker, 0);

    result = shell({"shell", "--orvan-signout"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "shared sign-in: signed out (no record)\n");
    EXPECT_GT(read_signed_out_at(dir()), marker) << "the marker advances without a record too";
}

TEST_F(OneShotModes, ASwitchAsTheProgramPathCounts) {
    const auto result = shell({"--orvan-signout"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "shared sign-in: signed out (no record)\n");
}

TEST_F(OneShotModes, OnlyExactArgumentsAreSwitches) {
    store_record();
    for (const char* arg : {"--ORVAN-SIGNOUT", "--orvan-signout=1", "--orvan-signin-state=yes",
                            "-orvan-signout", "--orvan-signout "}) {
        const auto result = probe({"shell", arg});
        EXPECT_EQ(result.exit_code, 99) << arg;
        EXPECT_EQ(result.out, "no sign-in switch\n") << arg;
    }
    EXPECT_TRUE(stored_record());
}

TEST_F(OneShotModes, SignOutWhileAnotherProcessHoldsTheLockFailsBusy) {
    store_record();
    testing::Child holder(SIGNIN_PROBE, {"probe", "probe:hold-lock", dir().string()});
    ASSERT_EQ(holder.read_line(10000), "held");
    const auto start = std::chrono::steady_clock::now();
    const auto result = shell({"shell", "--orvan-signout"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2900ms);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "shared sign-in: sign-out failed (busy)\n");
    EXPECT_TRUE(stored_record());
}

TEST_F(OneShotModes, SignOutThatCannotAdvanceTheMarkerFails) {
    store_record();
    service().reply("/api/auth/logout", 200, "{}");
    write_marker(10);
    std::filesystem::create_directories(dir() / "signed-out-at.next" / "keep");
    const auto result = shell({"shell", "--orvan-signout"});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "shared sign-in: sign-out failed (no-marker)\n");
    EXPECT_EQ(read_signed_out_at(dir()), 10);
}

// Whoever ran a mode learns its outcome only from its line: a line that
// cannot be written is a failure, whatever the mode itself did.
struct LineWriteCase {
    const char* name;
    const char* mode;
    const char* redirect;  // applied by the shell that starts the program
    int exit_code;
};

class OneShotLine : public OneShotModes, public ::testing::WithParamInterface<LineWriteCase> {};

TEST_P(OneShotLine, ThatCannotBeWrittenEndsWithExitCodeTwo) {
    store_record();
    service().reply("/api/auth/logout", 200, "{}");
    const LineWriteCase& c = GetParam();
    const auto result = testing::run_process(
        "/bin/sh",
        {"sh", "-c", std::string("exec \"$0\" ") + c.mode + " " + c.redirect, SIGNIN_SHELL_PROGRAM},
        {"ORVAN_SIGNIN_DIR=" + dir().string()});
    EXPECT_EQ(result.exit_code, c.exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, OneShotLine,
    ::testing::Values(
        LineWriteCase{"StateToAWritableFile", "--orvan-signin-state", ">/dev/null", 0},
        LineWriteCase{"StateToAFullDisk", "--orvan-signin-state", ">/dev/full", 2},
        LineWriteCase{"StateWithStdoutClosed", "--orvan-signin-state", ">&-", 2},
        LineWriteCase{"SignOutToAFullDisk", "--orvan-signout", ">/dev/full", 2},
        LineWriteCase{"SignOutWithStdoutClosed", "--orvan-signout", ">&-", 2},
        LineWriteCase{"SignOutWithEveryStreamClosed", "--orvan-signout", "<&- >&- 2>&-", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvan::shared_signin
