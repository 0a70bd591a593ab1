#include "worker_pool.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace vitrine::runtime_detail {

// Shared with the threads, so that a thread left running after the pool is
// gone (see join) still finds its queue.
struct WorkerPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> queue;
    bool stopping = false;
};

namespace {

thread_local const WorkerPool::State* current_worker_state = nullptr;

void worker_loop(std::shared_ptr<WorkerPool::State> state) {
    current_worker_state = state.get();
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
            if (state->stopping) {
                return;
            }
            task = std::move(state->queue.front());
            state->queue.pop_front();
        }
        run_guarded(task, "worker");
    }
}

}  // namespace

WorkerPool::WorkerPool(unsigned thread_count) : state_(std::make_shared<State>()) {
    threads_.reserve(thread_count);
    for (unsigned i = 0; i < thread_count; ++i) {
        threads_.emplace_back(worker_loop, state_);
    }
}

WorkerPool::~WorkerPool() {
    stop();
    join();
}

bool WorkerPool::submit(Task task) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) {
            return false;
        }
        state_->queue.push_back(std::move(task));
        // Under the lock: once it is released the task may run and destroy
        // this pool, so nothing of the pool may be touched after it.
        state_->wake.notify_one();
    }
    return true;
}

void WorkerPool::stop() {
    std::deque<Task> discarded;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        discarded.swap(state_->queue);
    }
    state_->wake.notify_all();
    // `discarded` is destroyed here, outside the lock: a task's captures may
    // submit again on destruction, which is then refused.
}

void WorkerPool::join() {
    for (auto& thread : threads_) {
        if (!thread.joinable()) {
            continue;
        }
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

bool WorkerPool::owns_current_thread() const {
    return current_worker_state == state_.get();
}

}  // namespace vitrine::runtime_detail
