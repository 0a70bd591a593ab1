/*
 * Pins down what destroying a Runtime does to its work: running tasks and jobs are waited for,
 * queued ones are dropped, and work handed in during destruction is refused. Counters tell a test
 * when work is really running, a gate holds it there, and weak pointers show when a closure's
 * captures have been freed. The last two tests end a child process and check its exit code, so a
 * hang or crash in static destruction shows up as a failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "sync_helpers.hpp"
#include "vitrine/runtime.hpp"

namespace {

using vitrine::Runtime;

TEST(RuntimeShutdown, DestructionWaitsForRunningTasksAndJobs) {
    std::atomic<int> finished{0};
    // Declared outside the inner scope, like finished, because the closures hold references that
    // must stay valid until the runtime's destructor has returned.
    Counter started;
    {
        Runtime runtime(2, 4);
        for (int i = 0; i < 2; ++i) {
            runtime.spawn([&] {
                started.add();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ++finished;
            });
            runtime.spawn_blocking([&] {
                started.add();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ++finished;
            });
        }
        // All four must have started before the scope ends; one still queued would be dropped and
        // finished would stop short of 4.
        ASSERT_TRUE(started.wait_for_at_least(4));
    }
    EXPECT_EQ(finished.load(), 4);
}

// Queued work that has not started when destruction begins is dropped (its
// captures released), and work submitted from then on is dropped at once.
TEST(RuntimeShutdown, QueuedWorkIsDroppedAndLateWorkRefused) {
    Gate release;
    // Declared after the gate, so it is destroyed first and opens the gate if an ASSERT returns
    // early.
    GateOpener opener(release);
    Counter busy;
    std::atomic<bool> queued_ran{false}, late_ran{false};
    auto queued_token = std::make_shared<int>(0);
    std::weak_ptr<int> queued_alive = queued_token;
    auto late_token = std::make_shared<int>(0);
    std::weak_ptr<int> late_alive = late_token;

    // One task and one blocking job fill this runtime, so whatever is submitted after them stays
    // queued while the gate is shut.
    auto* runtime = new Runtime(1, 1);
    runtime->spawn([&, runtime, late = late_token] {
        busy.add();
        release.wait();
        runtime->spawn([&, late] { late_ran = true; });
        runtime->spawn_blocking([&, late] { late_ran = true; });
    });
    // From here the running task's closure holds the only strong reference, so late_alive expires
    // only once that closure and both refused ones are gone.
    late_token.reset();
    runtime->spawn_blocking([&] {
        busy.add();
        release.wait();
    });
    ASSERT_TRUE(busy.wait_for_at_least(2));
    runtime->spawn([&, token = queued_token] { queued_ran = true; });
    runtime->spawn_blocking([&, token = queued_token] { queued_ran = true; });
    queued_token.reset();

    // Deleting blocks until the running work ends, and that work waits for the gate, so the delete
    // needs a thread of its own.
    std::thread destroyer([runtime] { delete runtime; });
    // Once both queues have been dropped, let the running work finish.
    for (int i = 0; i < 3000 && !queued_alive.expired(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked before the gate opens: the queues must be emptied without waiting for the running
    // work. The loop above gives up after 3000 waits of 10 ms, about 30 seconds.
    EXPECT_TRUE(queued_alive.expired());
    release.open();
    destroyer.join();

    EXPECT_FALSE(queued_ran.load());
    EXPECT_FALSE(late_ran.load());
    EXPECT_TRUE(late_alive.expired());
}

TEST(RuntimeShutdown, ATaskMayDestroyItsOwnRuntime) {
    auto* runtime = new Runtime(2, 2);
    Counter done;
    runtime->spawn_blocking([] {});
    runtime->spawn([runtime, &done] {
        delete runtime;
        // Uses a capture after the delete, so the running closure must survive the destruction of
        // its own runtime.
        done.add();
    });
    ASSERT_TRUE(done.wait_for_at_least(1));
}

// A runtime made on first use and destroyed with the other statics, with the
// process ended from one of its own tasks.
Runtime& lazily_made_runtime() {
    static Runtime runtime(2, 4);
    return runtime;
}

TEST(RuntimeShutdownDeathTest, ExitFromATaskDestroysALazyRuntime) {
    // The child starts the test binary afresh instead of forking a process that may already have
    // threads, and builds its own static runtime.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Runtime& runtime = lazily_made_runtime();
            runtime.spawn_blocking(
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
            runtime.spawn([] { std::exit(3); });
            for (;;) {
                // The main thread never leaves this loop, so only the task's exit can end the
                // child. That exit runs the static destructors on the task's thread.
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        },
        testing::ExitedWithCode(3), "");
}

TEST(RuntimeShutdownDeathTest, ExitFromMainDestroysALazyRuntimeWithRunningWork) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Runtime& runtime = lazily_made_runtime();
            Counter started;
            runtime.spawn([&] {
                started.add();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            });
            started.wait_for_at_least(1);
            std::exit(4);
        },
        testing::ExitedWithCode(4), "");
}

}  // namespace
