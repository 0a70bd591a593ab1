#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "task.hpp"

namespace vitrine::runtime_detail {

// A fixed set of threads taking tasks from one queue in order of submission.
class WorkerPool {
  public:
    explicit WorkerPool(unsigned thread_count);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False (and the task discarded) once stopping has begun.
    bool submit(Task task);
    // Refuses new tasks and discards the queued ones; running tasks go on.
    void stop();
    // Waits for every thread to end. Called from one of the pool's own threads,
    // that thread is left to end by itself.
    void join();

    bool owns_current_thread() const;
    unsigned size() const { return static_cast<unsigned>(threads_.size()); }

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
};

}  // namespace vitrine::runtime_detail
