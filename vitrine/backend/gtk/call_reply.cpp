/*
 * Holds the message under an id, answers it by that id, and releases the id on destruction.
 */
#include "call_reply.hpp"

#include <utility>

namespace vitrine::detail {

CallReply::CallReply(std::shared_ptr<InvokeMessages> messages, WebKitUserMessage* message)
    : messages_(std::move(messages)), id_(messages_->hold(message)) {}

CallReply::~CallReply() {
    messages_->release(id_);
}

void CallReply::send(std::string encoded_answer) {
    messages_->reply(id_, encoded_answer.c_str());
}

}  // namespace vitrine::detail
