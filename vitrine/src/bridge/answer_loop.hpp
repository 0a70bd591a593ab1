#pragma once

#include <functional>

namespace vitrine::detail {

// The thread answers are sent on, as the bridge needs it: the application
// core provides it, the bridge knows nothing else of the core.
class AnswerLoop {
  public:
    virtual bool on_loop_thread() const = 0;
    // False when the loop has ended (fn is then dropped without running).
    virtual bool post(std::function<void()> fn) = 0;

  protected:
    ~AnswerLoop() = default;
};

}  // namespace vitrine::detail
