#include "blocking_pool.hpp"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vitrine::runtime_detail {

// Shared with the threads, so that a thread left running after the pool is
// gone (see join) still finds its queue.
struct BlockingPool::State {
    unsigned max_threads;
    std::chrono::milliseconds retire_after;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> queue;
    unsigned idle = 0;  // threads waiting for a job
    bool stopping = false;
    std::map<std::thread::id, std::thread> threads;
    std::vector<std::thread> retired;  // ended by themselves, still to be joined
};

namespace {

thread_local const BlockingPool::State* current_blocking_state = nullptr;

// Called with the lock held by a thread that leaves the pool for idleness.
void retire_current_thread(BlockingPool::State& state) {
    auto self = state.threads.find(std::this_thread::get_id());
    if (self != state.threads.end()) {
        state.retired.push_back(std::move(self->second));
        state.threads.erase(self);
    }
}

void blocking_loop(std::shared_ptr<BlockingPool::State> state) {
    current_blocking_state = state.get();
    std::unique_lock lock(state->mutex);
    for (;;) {
        ++state->idle;
        bool has_work = state->wake.wait_for(
            lock, state->retire_after, [&] { return state->stopping || !state->queue.empty(); });
        --state->idle;
        if (state->stopping) {
            return;
        }
        if (!has_work) {
            retire_current_thread(*state);
            return;
        }
        Task job = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        run_guarded(job, "blocking");
        job = nullptr;  // captures are released before the thread waits again
        lock.lock();
    }
}

// Called with the lock held after a job was queued.
void start_thread_if_needed(const std::shared_ptr<BlockingPool::State>& state) {
    if (state->idle >= state->queue.size() || state->threads.size() >= state->max_threads) {
        return;
    }
    try {
        std::thread thread(blocking_loop, state);
        auto id = thread.get_id();
        state->threads.emplace(id, std::move(thread));
    } catch (const std::system_error& error) {
        // The job stays queued for a thread that is already there.
        std::fprintf(stderr, "vitrine: cannot start a blocking-pool thread: %s\n", error.what());
    }
}

void join_or_leave(std::thread& thread) {
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
}

}  // namespace

BlockingPool::BlockingPool(unsigned max_threads, std::chrono::milliseconds retire_after)
    : state_(std::make_shared<State>()) {
    state_->max_threads = max_threads == 0 ? 1 : max_threads;
    state_->retire_after = retire_after;
}

BlockingPool::~BlockingPool() {
    stop();
    join();
}

bool BlockingPool::submit(Task job) {
    std::vector<std::thread> retired;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) {
            return false;
        }
        state_->queue.push_back(std::move(job));
        start_thread_if_needed(state_);
        retired.swap(state_->retired);
        // Under the lock: once it is released the job may run and destroy
        // this pool, so nothing of the pool may be touched after it.
        state_->wake.notify_one();
    }
    for (auto& thread : retired) {
        join_or_leave(thread);
    }
    return true;
}

void BlockingPool::stop() {
    std::deque<Task> discarded;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        discarded.swap(state_->queue);
    }
    state_->wake.notify_all();
}

void BlockingPool::join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state_->mutex);
        threads.swap(state_->retired);
        for (auto& [id, thread] : state_->threads) {
            threads.push_back(std::move(thread));
        }
        state_->threads.clear();
    }
    for (auto& thread : threads) {
        join_or_leave(thread);
    }
}

bool BlockingPool::owns_current_thread() const {
    return current_blocking_state == state_.get();
}

unsigned BlockingPool::thread_count() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<unsigned>(state_->threads.size());
}

}  // namespace vitrine::runtime_detail
