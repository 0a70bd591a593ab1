#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "bridge/answer_slot.hpp"
#include "invoke_messages.hpp"

namespace vitrine::detail {

// Answers one invoke message of the web process extension. Sent on the loop
// thread; it may be dropped on any thread, and when dropped unanswered it
// says so, so the page's promise always settles. The message itself stays
// with `messages`, on the GTK thread.
class CallReply : public Replier {
  public:
    CallReply(std::shared_ptr<InvokeMessages> messages, WebKitUserMessage* message);
    ~CallReply() override;
    CallReply(const CallReply&) = delete;
    CallReply& operator=(const CallReply&) = delete;

    void send(std::string encoded_answer) override;

  private:
    std::shared_ptr<InvokeMessages> messages_;
    InvokeMessages::Id id_;
};

}  // namespace vitrine::detail
