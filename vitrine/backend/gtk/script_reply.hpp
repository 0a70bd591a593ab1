#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/answer_slot.hpp"

namespace vitrine::detail {

// Settles the page's postMessage promise with the encoded answer, once.
// Released on the loop thread whatever thread drops the last reference.
class ScriptReply : public Replier {
  public:
    ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context);
    ~ScriptReply() override;
    ScriptReply(const ScriptReply&) = delete;
    ScriptReply& operator=(const ScriptReply&) = delete;

    void send(std::string encoded_answer) override;

  private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool sent_ = false;
};

}  // namespace vitrine::detail
