#pragma once

#include <chrono>
#include <memory>

#include "task.hpp"

namespace vitrine::runtime_detail {

// Threads for jobs that block. A job starts at once on an idle thread or a
// new one while the pool is below its limit, otherwise it waits in order of
// submission. Threads idle for the retire time end.
class BlockingPool {
  public:
    BlockingPool(unsigned max_threads, std::chrono::milliseconds retire_after);
    ~BlockingPool();
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    // False (and the job discarded) once stopping has begun.
    bool submit(Task job);
    // Refuses new jobs and discards the queued ones; running jobs go on.
    void stop();
    // Waits for every thread to end. Called from one of the pool's own
    // threads, that thread is left to end by itself.
    void join();

    bool owns_current_thread() const;
    unsigned thread_count() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace vitrine::runtime_detail
