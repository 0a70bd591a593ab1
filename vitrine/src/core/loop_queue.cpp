/*
 * Swaps the pending work out under the mutex, so that functions run or are destroyed unlocked and
 * may themselves post.
 */
#include "core/loop_queue.hpp"

#include <utility>

namespace vitrine::detail {

bool LoopQueue::push(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    if (closed_) {
        lock.unlock();
        fn = nullptr;  // dropped outside the lock: its destructor may post
        return false;
    }
    pending_.push_back(std::move(fn));
    return true;
}

void LoopQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& fn : batch) {
        fn();
        // Releases this function's captures before the next one runs, not at the end of the batch.
        fn = nullptr;
    }
}

void LoopQueue::close() {
    // Declared outside the inner block so that it is destroyed after the lock is released.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(pending_);
    }
}

bool LoopQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace vitrine::detail
