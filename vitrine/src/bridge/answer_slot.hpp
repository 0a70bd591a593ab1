#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/answer_loop.hpp"
#include "support/expected.hpp"

namespace vitrine::detail {

// Carries one encoded answer back to the calling document. Used on the
// event-loop thread only.
class Replier {
  public:
    virtual ~Replier() = default;
    virtual void send(std::string encoded_answer) = 0;
};

// The answer channel of one invocation: the first answer counts, later ones
// are ignored. Answers given on another thread are carried to the loop.
//
// While the framework is handing the invocation to the command handler the
// slot is "in dispatch": an invocation dropped unanswered then does not
// answer yet, because a handler that declines the command (returns false)
// drops it too, and the page must hear "not found" in that case.
class AnswerSlot {
  public:
    AnswerSlot(std::weak_ptr<AnswerLoop> loop, std::shared_ptr<Replier> replier,
               std::string command);

    // False when an answer was already given.
    bool answer(support::Expected<nlohmann::json> result);
    bool answered() const;

    // The invocation holding this slot was destroyed.
    void invocation_dropped();

    void begin_dispatch();
    // Ends the dispatch: `handled` false answers "Command <name> not found";
    // true answers the drop error if the handler dropped it unanswered.
    void end_dispatch(bool handled);

    const std::string& command() const { return command_; }

  private:
    void deliver(std::string encoded);

    std::weak_ptr<AnswerLoop> loop_;
    std::shared_ptr<Replier> replier_;
    std::string command_;
    mutable std::mutex mutex_;
    bool answered_ = false;
    bool in_dispatch_ = false;
    bool dropped_in_dispatch_ = false;
};

// {"ok": value} or {"err": "text"}: what the page API's promise settles with.
std::string encode_answer(const support::Expected<nlohmann::json>& result);

std::string not_found_text(std::string_view command);
std::string dropped_text(std::string_view command);

}  // namespace vitrine::detail
