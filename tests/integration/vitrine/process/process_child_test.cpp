#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vitrine/process.hpp"

namespace {

using vitrine::process::Child;
using vitrine::process::spawn;
using vitrine::process::Spec;
using vitrine::process::Stdio;

Child spawn_ok(const Spec& spec) {
    auto child = spawn(spec);
    if (!child) {
        ADD_FAILURE() << child.error();
        std::abort();
    }
    return std::move(*child);
}

// The state letter of a process of ours from /proc ('Z' for a zombie), or
// nullopt once it is gone (reaped).
std::optional<char> process_state(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    auto after_name = line.rfind(')');
    return line.at(after_name + 2);
}

// True once pid has been reaped; gives up after a long bound so that a
// zombie fails the test instead of hanging it.
bool reaped_eventually(int pid) {
    for (int i = 0; i < 3000; ++i) {
        if (!process_state(pid)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessChild, WaitGivesStatusOnceAndThenRefuses) {
    Child child = spawn_ok(Spec{{"sh", "-c", "exit 9"}});
    EXPECT_GT(child.pid(), 0);
    auto first = child.wait();
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->status, 9);
    EXPECT_FALSE(child.wait());
    EXPECT_EQ(child.pid(), -1);
}

TEST(ProcessChild, WaitReportsASignalSentThroughItsPid) {
    Child child = spawn_ok(Spec{{"sleep", "1000"}});
    ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
    auto output = child.wait();
    ASSERT_TRUE(output) << output.error();
    EXPECT_FALSE(output->exited_normally);
    EXPECT_EQ(output->status, 128 + SIGTERM);
}

TEST(ProcessChild, DetachedChildIsReapedWhenItEnds) {
    Child child = spawn_ok(Spec{{"sh", "-c", "exit 0"}});
    int pid = child.pid();
    child.detach();
    EXPECT_EQ(child.pid(), -1);
    EXPECT_FALSE(child.wait());
    EXPECT_TRUE(reaped_eventually(pid)) << "state " << process_state(pid).value_or('?');
}

TEST(ProcessChild, DroppedChildIsDetachedAndReaped) {
    int pid;
    {
        Child child = spawn_ok(Spec{
            {"sh", "-c", "echo lost; exit 1"}, Stdio::Null, Stdio::Capture, Stdio::Capture, {}});
        pid = child.pid();
    }
    EXPECT_TRUE(reaped_eventually(pid));
}

TEST(ProcessChild, DetachedChildRunsOnAlone) {
    char pattern[] = "/tmp/vitrine-detached-XXXXXX";
    std::string folder = ::mkdtemp(pattern);
    std::string marker = folder + "/done";
    Child child = spawn_ok(Spec{{"sh", "-c", "sleep 0.2; echo ran > \"$0\"", marker}});
    int pid = child.pid();
    child.detach();
    ASSERT_TRUE(reaped_eventually(pid));
    std::ifstream written(marker);
    std::string line;
    EXPECT_TRUE(std::getline(written, line));
    EXPECT_EQ(line, "ran");
    std::remove(marker.c_str());
    ::rmdir(folder.c_str());
}

// Reaping detached children must leave every other child's status to its own
// waiter, ours or not.
TEST(ProcessChild, DetachingNeverTakesAnotherChildsStatus) {
    pid_t forked = ::fork();
    if (forked == 0) {
        ::usleep(300 * 1000);
        ::_exit(5);
    }
    ASSERT_GT(forked, 0);
    Child waited = spawn_ok(Spec{{"sh", "-c", "sleep 0.3; exit 7"}});
    std::vector<int> detached;
    for (int i = 0; i < 10; ++i) {
        Child child = spawn_ok(Spec{{"true"}});
        detached.push_back(child.pid());
        child.detach();
    }
    auto output = waited.wait();
    ASSERT_TRUE(output) << output.error();
    EXPECT_EQ(output->status, 7);
    int status = 0;
    ASSERT_EQ(::waitpid(forked, &status, 0), forked);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
    for (int pid : detached) {
        EXPECT_TRUE(reaped_eventually(pid));
    }
}

TEST(ProcessChild, MoveHandsOverTheChild) {
    Child first = spawn_ok(
        Spec{{"sh", "-c", "printf moved; exit 4"}, Stdio::Null, Stdio::Capture, Stdio::Null, {}});
    int pid = first.pid();
    Child second = std::move(first);
    EXPECT_EQ(first.pid(), -1);
    EXPECT_FALSE(first.wait());
    EXPECT_EQ(second.pid(), pid);

    // Assigning over a running child detaches that one.
    Child replaced = spawn_ok(Spec{{"sh", "-c", "exit 0"}});
    int replaced_pid = replaced.pid();
    replaced = std::move(second);
    EXPECT_EQ(replaced.pid(), pid);
    auto output = replaced.wait();
    ASSERT_TRUE(output) << output.error();
    EXPECT_EQ(output->out, "moved");
    EXPECT_EQ(output->status, 4);
    EXPECT_TRUE(reaped_eventually(replaced_pid));
}

// A pipe of one child must never leak into another started at the same time:
// the first child's reader would then wait for the other child to end.
TEST(ProcessChild, ConcurrentSpawnsFromManyThreadsKeepTheirOwnPipes) {
    constexpr int thread_count = 16;
    std::vector<std::string> outputs(thread_count);
    std::vector<std::string> errors(thread_count);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < 5; ++round) {
                    auto output = vitrine::process::run(
                        Spec{{"sh", "-c", "printf %s \"$0\"", std::to_string(t)},
                             Stdio::Null,
                             Stdio::Capture,
                             Stdio::Capture,
                             {}});
                    if (!output) {
                        errors[t] = output.error();
                        return;
                    }
                    outputs[t] += output->out;
                }
            });
        }
    }
    for (int t = 0; t < thread_count; ++t) {
        EXPECT_EQ(errors[t], "");
        std::string expected;
        for (int round = 0; round < 5; ++round) {
            expected += std::to_string(t);
        }
        EXPECT_EQ(outputs[t], expected);
    }
}

TEST(ProcessChild, CapturedPipesDoNotLeakIntoOtherChildren) {
    Child sleeper =
        spawn_ok(Spec{{"sleep", "1000"}, Stdio::Capture, Stdio::Capture, Stdio::Capture, {}});
    // A quick child started while the sleeper's pipes are open must finish
    // (its own reads end) and must not hold the sleeper's pipe ends.
    auto quick = vitrine::process::run(
        Spec{{"ls", "/proc/self/fd"}, Stdio::Null, Stdio::Capture, Stdio::Null, {}});
    ASSERT_TRUE(quick) << quick.error();
    EXPECT_EQ(quick->status, 0);
    // 3 is the folder ls lists.
    EXPECT_EQ(quick->out, "0\n1\n2\n3\n");
    ::kill(sleeper.pid(), SIGKILL);
    auto output = sleeper.wait();
    ASSERT_TRUE(output) << output.error();
    EXPECT_EQ(output->status, 128 + SIGKILL);
}

}  // namespace
