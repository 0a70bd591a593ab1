#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/answer_slot.hpp"

namespace vitrine::detail {

// Answers one invoke message of the web process extension. Loop thread only;
// when dropped unanswered it says so, so the page's promise always settles.
class CallReply : public Replier {
  public:
    explicit CallReply(WebKitUserMessage* message);
    ~CallReply() override;
    CallReply(const CallReply&) = delete;
    CallReply& operator=(const CallReply&) = delete;

    void send(std::string encoded_answer) override;

  private:
    WebKitUserMessage* message_;
    bool sent_ = false;
};

}  // namespace vitrine::detail
