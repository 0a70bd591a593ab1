#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace vitrine {

// Where command tasks and blocking jobs run. Tasks go to a fixed pool of
// worker threads and must not block for long; blocking jobs (network calls,
// file and vault work, waiting for child processes) go to a second pool that
// grows on demand up to a limit, so a slow job never holds up a task.
//
// Thread-safe. Destruction stops accepting work, lets every task and job that
// is already running finish, discards what is still queued, and joins every
// thread. Work submitted after destruction has begun is discarded at once.
// A task that throws is reported on standard error; its thread goes on.
// A task may destroy its own runtime (or end the process with exit while the
// runtime is a static); it must not use the runtime after that.
class Runtime {
  public:
    // workers = 0 means the hardware concurrency, at least 2. Blocking-pool
    // threads idle for `blocking_idle` retire; the pool never has more than
    // `max_blocking` threads (at least 1) and queues jobs beyond that.
    explicit Runtime(unsigned workers = 0, unsigned max_blocking = 64,
                     std::chrono::milliseconds blocking_idle = std::chrono::seconds(10));
    ~Runtime();

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs `task` on a worker thread.
    void spawn(std::function<void()> task);

    // Runs `job` on the blocking pool.
    void spawn_blocking(std::function<void()> job);

    // A task that waits for a job without holding a worker: `job` runs on the
    // blocking pool, then `then(result)` runs as a new task on a worker.
    template <class T>
    void spawn_blocking_then(std::function<T()> job, std::function<void(T)> then);

    // True on one of this runtime's worker threads.
    bool on_worker_thread() const;
    // True on one of this runtime's blocking-pool threads.
    bool on_blocking_thread() const;

    unsigned worker_count() const;
    // Blocking-pool threads alive now (busy or idle).
    unsigned blocking_thread_count() const;

  private:
    class Pools;
    std::unique_ptr<Pools> pools_;
};

template <class T>
void Runtime::spawn_blocking_then(std::function<T()> job, std::function<void(T)> then) {
    spawn_blocking([this, job = std::move(job), then = std::move(then)]() mutable {
        // Held by pointer so that a move-only result still fits std::function.
        auto result = std::make_shared<T>(job());
        spawn([then = std::move(then), result]() mutable { then(std::move(*result)); });
    });
}

}  // namespace vitrine
