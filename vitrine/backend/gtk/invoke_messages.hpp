#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "glib/owned.hpp"
#include "wake_source.hpp"

namespace vitrine::detail {

// The invoke messages whose calls are still open, kept on the GTK thread.
// WebKit's objects belong to that thread: a reply dropped on another thread
// hands its message back here to be answered and released on the loop, and
// when the loop ends every message still held is answered and released
// there, so no thread is left to release one later.
class InvokeMessages {
  public:
    using Id = std::uint64_t;

    // On the loop thread.
    InvokeMessages();
    ~InvokeMessages();
    InvokeMessages(const InvokeMessages&) = delete;
    InvokeMessages& operator=(const InvokeMessages&) = delete;

    // Keeps a reference to `message`; loop thread.
    Id hold(WebKitUserMessage* message);
    // Answers the message; the first answer counts. Loop thread.
    void reply(Id id, const char* encoded_answer);
    // The call is over: an unanswered message is told so, then released, on
    // the loop thread. From any thread; nothing happens once closed.
    void release(Id id);
    // The loop has ended: answers and releases everything held. Loop thread.
    void close();

  private:
    struct Held {
        glib::Object<WebKitUserMessage> message;
        bool answered = false;
    };

    void release_now(Id id);
    void release_handed_back();

    const std::thread::id loop_thread_;
    std::mutex mutex_;
    std::map<Id, Held> held_;
    std::vector<Id> handed_back_;
    Id next_id_ = 1;
    bool closed_ = false;
    std::optional<WakeSource> wake_;
};

}  // namespace vitrine::detail
