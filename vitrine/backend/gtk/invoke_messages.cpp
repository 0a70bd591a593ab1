#include "invoke_messages.hpp"

#include <utility>

#include "bridge/wire.hpp"

namespace vitrine::detail {
namespace {

constexpr const char* kNoAnswer = R"({"err":"no answer"})";

void send_reply(WebKitUserMessage* message, const char* encoded_answer) {
    webkit_user_message_send_reply(
        message,
        webkit_user_message_new(wire::kAnswerMessage, g_variant_new_string(encoded_answer)));
}

}  // namespace

InvokeMessages::InvokeMessages() : loop_thread_(std::this_thread::get_id()) {
    wake_.emplace([this] { release_handed_back(); });
}

InvokeMessages::~InvokeMessages() {
    close();
}

InvokeMessages::Id InvokeMessages::hold(WebKitUserMessage* message) {
    std::lock_guard lock(mutex_);
    const Id id = next_id_++;
    held_.emplace(id, Held{glib::share(message), false});
    return id;
}

void InvokeMessages::reply(Id id, const char* encoded_answer) {
    WebKitUserMessage* message = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(id);
        if (it == held_.end() || it->second.answered) {
            return;
        }
        it->second.answered = true;
        // Only the loop thread, this one, removes entries: it stays valid.
        message = it->second.message.get();
    }
    send_reply(message, encoded_answer);
}

void InvokeMessages::release(Id id) {
    if (std::this_thread::get_id() == loop_thread_) {
        release_now(id);
        return;
    }
    std::lock_guard lock(mutex_);
    if (closed_) {
        return;
    }
    handed_back_.push_back(id);
    wake_->wake();
}

void InvokeMessages::release_now(Id id) {
    std::optional<Held> held;
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(id);
        if (it == held_.end()) {
            return;
        }
        held.emplace(std::move(it->second));
        held_.erase(it);
    }
    if (!held->answered) {
        send_reply(held->message.get(), kNoAnswer);
    }
}

void InvokeMessages::release_handed_back() {
    std::vector<Id> ids;
    {
        std::lock_guard lock(mutex_);
        ids.swap(handed_back_);
    }
    for (Id id : ids) {
        release_now(id);
    }
}

void InvokeMessages::close() {
    std::map<Id, Held> remaining;
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            return;
        }
        closed_ = true;
        handed_back_.clear();
        remaining.swap(held_);
    }
    for (auto& [id, held] : remaining) {
        if (!held.answered) {
            send_reply(held.message.get(), kNoAnswer);
        }
    }
    remaining.clear();
    wake_.reset();
}

}  // namespace vitrine::detail
