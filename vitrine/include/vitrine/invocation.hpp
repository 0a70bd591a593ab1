#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected.hpp"
#include "vitrine/app.hpp"
#include "vitrine/window.hpp"

namespace vitrine {

namespace detail {
class AnswerSlot;
}

// What the page passed: a JSON value (normally an object of named
// arguments) or a raw byte body.
using InvokePayload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// One page command on its way to an answer. Move-only; answered exactly
// once: the first resolve() or reject() counts, and an invocation destroyed
// unanswered answers the page with an error. It may be moved to another
// thread and answered there.
class Invocation {
  public:
    Invocation(std::string command, InvokePayload payload, std::optional<Window> window, App app,
               std::shared_ptr<detail::AnswerSlot> answer, std::string document_url = {});
    Invocation(Invocation&&) noexcept;
    Invocation& operator=(Invocation&&) noexcept;
    Invocation(const Invocation&) = delete;
    Invocation& operator=(const Invocation&) = delete;
    ~Invocation();

    const std::string& command() const { return command_; }
    const InvokePayload& payload() const { return payload_; }
    const App& app() const { return app_; }

    // The window whose web view called; an error when the caller is not a
    // window's web view.
    support::Expected<Window> window() const;

    // The URL of the document that made the call, as the engine reported it
    // at the time of the call. Rules about "the calling page" judge this, not
    // the web view's current address, which runs ahead during a navigation.
    const std::string& document_url() const { return document_url_; }

    // Argument decoding. Errors are the framework's texts, ready to reject
    // with: a missing required key names the command and the key; a value of
    // the wrong type or range names the key, the command and the reader's
    // message; a byte body where named arguments are needed says so. For the
    // optional forms an absent key and null are the same (nullopt).
    support::Expected<std::string> required_text(std::string_view key) const;
    support::Expected<std::optional<std::string>> optional_text(std::string_view key) const;
    support::Expected<std::optional<double>> optional_f64(std::string_view key) const;
    support::Expected<std::optional<float>> optional_f32(std::string_view key) const;
    support::Expected<std::optional<std::uint64_t>> optional_u64(std::string_view key) const;

    // Managed state of type T; an error naming the command when none is
    // registered.
    template <class T>
    support::Expected<T*> state() const {
        if (T* value = app_.state<T>()) {
            return value;
        }
        return support::unexpected(state_not_managed_text());
    }

    void resolve(nlohmann::json value);
    void reject(std::string error);
    // Answers with the value or the error text.
    void answer(support::Expected<nlohmann::json> result);
    // True once resolve() or reject() has been called on this invocation.
    bool answered() const;

  private:
    std::string state_not_managed_text() const;
    support::Expected<const nlohmann::json*> lookup(std::string_view key) const;

    std::string command_;
    InvokePayload payload_;
    std::optional<Window> window_;
    App app_;
    std::shared_ptr<detail::AnswerSlot> answer_;
    std::string document_url_;
};

}  // namespace vitrine
