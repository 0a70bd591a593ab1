#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace vitrine::detail {

// Work posted to the event loop from any thread. Once closed it accepts
// nothing and has dropped (destroyed without running) what was pending, so a
// thread waiting for posted work is never left hanging after the loop ends.
class LoopQueue {
  public:
    // False, dropping `fn`, once the queue is closed.
    bool push(std::function<void()> fn);
    // Runs everything pending now, in order; work posted meanwhile waits for
    // the next drain.
    void drain();
    void close();
    bool closed() const;

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool closed_ = false;
};

}  // namespace vitrine::detail
