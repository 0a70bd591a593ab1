#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A count that threads raise and tests wait on. The waits have a long upper
// bound only so that a broken pool fails the test instead of hanging it.
class Counter {
  public:
    // Notifies under the lock, so the counter may be destroyed as soon as a
    // waiter has seen the value.
    void add(int amount = 1) {
        std::lock_guard lock(mutex_);
        value_ += amount;
        changed_.notify_all();
    }
    int value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    bool wait_for_at_least(int target) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return value_ >= target; });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int value_ = 0;
};

// Closed until opened once; every waiter then goes on.
class Gate {
  public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Keeps the gate open-on-exit promise: a test that fails half-way never
// leaves pool threads stuck behind a closed gate (which would hang teardown).
class GateOpener {
  public:
    explicit GateOpener(Gate& gate) : gate_(gate) {}
    ~GateOpener() { gate_.open(); }

  private:
    Gate& gate_;
};
