/*
 * Settles one invocation with a single encoded answer, sent on the loop thread. Direct answers,
 * dropped invocations and the end of a dispatch all meet in answer(), where the first caller wins
 * under the mutex. A drop during dispatch is only noted, and end_dispatch() turns it into an
 * answer once it knows whether the handler took the command.
 */
#include "bridge/answer_slot.hpp"

#include <utility>

namespace vitrine::detail {

AnswerSlot::AnswerSlot(std::weak_ptr<AnswerLoop> loop, std::shared_ptr<Replier> replier,
                       std::string command)
    : loop_(std::move(loop)), replier_(std::move(replier)), command_(std::move(command)) {}

bool AnswerSlot::answer(support::Expected<nlohmann::json> result) {
    {
        std::lock_guard lock(mutex_);
        if (answered_) {
            return false;
        }
        // Set before the lock is released, so of two threads answering at once only one goes on to
        // deliver.
        answered_ = true;
    }
    deliver(encode_answer(result));
    return true;
}

bool AnswerSlot::answered() const {
    std::lock_guard lock(mutex_);
    return answered_;
}

void AnswerSlot::invocation_dropped() {
    {
        std::lock_guard lock(mutex_);
        if (in_dispatch_) {
            dropped_in_dispatch_ = true;
            return;
        }
    }
    // Called after the lock above is gone, because answer() takes the same non-recursive mutex. If
    // an answer was already given, this sends nothing.
    answer(support::unexpected(dropped_text(command_)));
}

void AnswerSlot::begin_dispatch() {
    std::lock_guard lock(mutex_);
    in_dispatch_ = true;
}

void AnswerSlot::end_dispatch(bool handled) {
    bool dropped = false;
    {
        std::lock_guard lock(mutex_);
        in_dispatch_ = false;
        dropped = dropped_in_dispatch_;
    }
    if (!handled) {
        answer(support::unexpected(not_found_text(command_)));
    } else if (dropped) {
        answer(support::unexpected(dropped_text(command_)));
    }
}

void AnswerSlot::deliver(std::string encoded) {
    auto loop = loop_.lock();
    // Without a loop there is no thread to send on, so the text is discarded, though answer()
    // still returns true.
    if (!loop || !replier_) {
        return;
    }
    if (loop->on_loop_thread()) {
        replier_->send(std::move(encoded));
        return;
    }
    // The closure owns the replier and the text, so it can run after this slot is destroyed.
    loop->post([replier = replier_, encoded = std::move(encoded)]() mutable {
        replier->send(std::move(encoded));
    });
}

std::string encode_answer(const support::Expected<nlohmann::json>& result) {
    nlohmann::json envelope = nlohmann::json::object();
    if (result) {
        envelope["ok"] = *result;
    } else {
        envelope["err"] = result.error();
    }
    // Invalid UTF-8 in a value is replaced with U+FFFD; the default handler would throw here.
    return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

std::string dropped_text(std::string_view command) {
    return "Command " + std::string(command) + " ended without an answer";
}

}  // namespace vitrine::detail
