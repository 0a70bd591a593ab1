/*
 * Exercises the two thread pools of a Runtime: a fixed set of workers for tasks and a bounded,
 * on-demand set of threads for blocking jobs. Tests spawn work that reports through a Counter,
 * wait for the expected count, and then check where and how often the work ran. Where jobs have to
 * overlap, a Gate holds them until the test has looked at the thread counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "sync_helpers.hpp"
#include "vitrine/runtime.hpp"

namespace {

using vitrine::Runtime;

TEST(RuntimePools, WorkerCountDefaultsToAtLeastTwo) {
    Runtime by_default;
    EXPECT_GE(by_default.worker_count(), 2u);
    // hardware_concurrency() may return 0 when the number is unknown, so the floor of two above is
    // a separate check.
    EXPECT_GE(by_default.worker_count(), std::thread::hardware_concurrency());
    Runtime three(3);
    EXPECT_EQ(three.worker_count(), 3u);
}

TEST(RuntimePools, RunsEveryTaskOnWorkerThreads) {
    constexpr int task_count = 20000;
    Counter done;
    std::atomic<int> off_worker{0};
    std::mutex ids_mutex;
    std::set<std::thread::id> ids;
    // Declared after everything the tasks capture by reference, so it is destroyed before those
    // variables are.
    Runtime runtime(4);
    for (int i = 0; i < task_count; ++i) {
        runtime.spawn([&] {
            if (!runtime.on_worker_thread() || runtime.on_blocking_thread()) {
                ++off_worker;
            }
            {
                std::lock_guard lock(ids_mutex);
                ids.insert(std::this_thread::get_id());
            }
            done.add();
        });
    }
    ASSERT_TRUE(done.wait_for_at_least(task_count));
    // The wait only sets a lower bound; this catches a task that ran twice.
    EXPECT_EQ(done.value(), task_count);
    EXPECT_EQ(off_worker.load(), 0);
    // Not an equality, because a worker may happen to get none of the tasks.
    EXPECT_LE(ids.size(), 4u);
    EXPECT_EQ(ids.count(std::this_thread::get_id()), 0u);
    EXPECT_FALSE(runtime.on_worker_thread());
}

TEST(RuntimePools, TasksSpawnedFromTasksRun) {
    Counter done;
    Runtime runtime(2);
    std::function<void(int)> chain = [&](int left) {
        done.add();
        if (left > 0) {
            // `left` is captured by value, since the call that spawned this task may have returned
            // before it runs.
            runtime.spawn([&chain, left] { chain(left - 1); });
        }
    };
    // Counting from 99 down to 0 makes 100 calls, each adding one.
    runtime.spawn([&] { chain(99); });
    ASSERT_TRUE(done.wait_for_at_least(100));
}

TEST(RuntimePools, BlockedJobsBeyondWorkerCountDoNotStarveTasks) {
    Gate release;
    Counter jobs_started, tasks_done;
    Runtime runtime(2, 64);
    // Declared after the runtime, so it is destroyed first: a failed ASSERT returns early, and the
    // jobs must not be left waiting on the gate when the runtime goes away.
    GateOpener opener(release);
    constexpr int job_count = 8;  // four times the workers
    for (int i = 0; i < job_count; ++i) {
        runtime.spawn_blocking([&] {
            EXPECT_TRUE(runtime.on_blocking_thread());
            EXPECT_FALSE(runtime.on_worker_thread());
            jobs_started.add();
            release.wait();
        });
    }
    // Every job runs at once on a thread of its own...
    ASSERT_TRUE(jobs_started.wait_for_at_least(job_count));
    // The number is exact because each job is still blocked: no thread can take a second job or
    // become idle.
    EXPECT_EQ(runtime.blocking_thread_count(), static_cast<unsigned>(job_count));
    // ...and tasks still run while all of them are blocked.
    for (int i = 0; i < 10; ++i) {
        runtime.spawn([&] { tasks_done.add(); });
    }
    ASSERT_TRUE(tasks_done.wait_for_at_least(10));
}

TEST(RuntimePools, BlockingPoolNeverExceedsItsLimitAndQueuesTheRest) {
    constexpr int limit = 3;
    constexpr int job_count = 12;
    Gate release;
    std::mutex mutex;
    int running = 0, most_running = 0;
    Counter started, finished;
    Runtime runtime(2, limit);
    GateOpener opener(release);
    for (int i = 0; i < job_count; ++i) {
        runtime.spawn_blocking([&] {
            {
                std::lock_guard lock(mutex);
                // Incremented and compared under one lock, so the peak cannot miss an overlap
                // between two jobs.
                most_running = std::max(most_running, ++running);
            }
            started.add();
            release.wait();
            {
                std::lock_guard lock(mutex);
                --running;
            }
            finished.add();
        });
    }
    // Three jobs now hold all the threads and the other nine are queued. Nothing finishes before
    // the gate opens, so the three must overlap.
    ASSERT_TRUE(started.wait_for_at_least(limit));
    EXPECT_LE(runtime.blocking_thread_count(), static_cast<unsigned>(limit));
    release.open();
    ASSERT_TRUE(finished.wait_for_at_least(job_count));
    // Exactly 3: fewer would mean that the pool did not use its limit, more that it exceeded it.
    EXPECT_EQ(most_running, limit);
}

TEST(RuntimePools, IdleBlockingThreadsRetireAndThePoolStartsAgain) {
    Counter done;
    // Idle threads retire after 20 milliseconds, short enough for the test to watch it happen.
    Runtime runtime(2, 8, std::chrono::milliseconds(20));
    for (int i = 0; i < 4; ++i) {
        runtime.spawn_blocking([&] { done.add(); });
    }
    ASSERT_TRUE(done.wait_for_at_least(4));
    // Polls for up to 3000 times 10 milliseconds, about 30 seconds, so a slow machine does not
    // fail the test while a quick one leaves early.
    for (int i = 0; i < 3000 && runtime.blocking_thread_count() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(runtime.blocking_thread_count(), 0u);
    // With no threads left, this job can only run if the pool starts a new one.
    runtime.spawn_blocking([&] { done.add(); });
    ASSERT_TRUE(done.wait_for_at_least(5));
}

TEST(RuntimePools, ContinuationGetsTheJobResultOnAWorker) {
    Counter done;
    // Plain variables are enough: they are written before done.add() and read only after the wait
    // for it.
    bool job_on_blocking = false, then_on_worker = false;
    int received = 0;
    Runtime runtime(2);
    runtime.spawn_blocking_then<int>(
        [&] {
            job_on_blocking = runtime.on_blocking_thread();
            return 42;
        },
        [&](int result) {
            then_on_worker = runtime.on_worker_thread();
            received = result;
            done.add();
        });
    ASSERT_TRUE(done.wait_for_at_least(1));
    EXPECT_TRUE(job_on_blocking);
    EXPECT_TRUE(then_on_worker);
    EXPECT_EQ(received, 42);
}

TEST(RuntimePools, ContinuationTakesAMoveOnlyResult) {
    Counter done;
    std::string received;
    Runtime runtime(2);
    // A unique_ptr cannot be copied, so this compiles only if the result is moved all the way from
    // the job to the continuation.
    runtime.spawn_blocking_then<std::unique_ptr<std::string>>(
        [] { return std::make_unique<std::string>("moved"); },
        [&](std::unique_ptr<std::string> result) {
            received = *result;
            done.add();
        });
    ASSERT_TRUE(done.wait_for_at_least(1));
    EXPECT_EQ(received, "moved");
}

TEST(RuntimePools, ATaskThatThrowsLeavesItsWorkerRunning) {
    Counter done;
    // With a single thread in each pool, the later work can finish only if the pool survives the
    // exceptions before it.
    Runtime runtime(1, 1);
    runtime.spawn([] { throw std::runtime_error("task failure"); });
    // An int is not a std::exception, so catching only that type would not be enough.
    runtime.spawn([] { throw 7; });
    runtime.spawn([&] { done.add(); });
    runtime.spawn_blocking([] { throw std::runtime_error("job failure"); });
    runtime.spawn_blocking([&] { done.add(); });
    ASSERT_TRUE(done.wait_for_at_least(2));
}

TEST(RuntimePools, SpawnIsSafeFromManyThreads) {
    Counter done;
    Runtime runtime(3, 4);
    constexpr int threads = 8, per_thread = 500;
    {
        // The jthreads join at the end of this block, so all 8 times 500 rounds have been
        // submitted before the wait. Each round spawns one task and one job, 8000 in total.
        std::vector<std::jthread> submitters;
        for (int t = 0; t < threads; ++t) {
            submitters.emplace_back([&] {
                for (int i = 0; i < per_thread; ++i) {
                    runtime.spawn([&] { done.add(); });
                    runtime.spawn_blocking([&] { done.add(); });
                }
            });
        }
    }
    ASSERT_TRUE(done.wait_for_at_least(2 * threads * per_thread));
}

}  // namespace
