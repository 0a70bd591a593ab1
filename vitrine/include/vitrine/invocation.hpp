#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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

class Invocation;

// One argument for Invocation::read_args: the key and how it is read (see
// the vitrine::arg readers after Invocation).
template <class T>
struct ArgumentRead {
    using value_type = T;
    support::Expected<T> (*read)(const Invocation& call, std::string_view key);
    std::string_view key;
};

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
    // required_text without a copy, for large texts: a view of the text in
    // the payload, valid while this invocation lives and is not moved from.
    support::Expected<std::string_view> required_text_view(std::string_view key) const;
    support::Expected<std::optional<std::string>> optional_text(std::string_view key) const;
    support::Expected<std::optional<double>> optional_f64(std::string_view key) const;
    support::Expected<std::optional<float>> optional_f32(std::string_view key) const;
    support::Expected<std::optional<std::uint64_t>> optional_u64(std::string_view key) const;

    // Reads the arguments in the order given into `Args`, an aggregate whose
    // members take the values in that order. The first read that fails gives
    // the error, in the words of the single readers here:
    //   call.read_args<Request>(arg::window(), arg::required_text("op"),
    //                           arg::optional_f64("width"));
    template <class Args, class... Reads>
    support::Expected<Args> read_args(const Reads&... reads) const;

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

// The readers for Invocation::read_args, one per single reader above.
namespace arg {

inline ArgumentRead<std::string> required_text(std::string_view key) {
    return {[](const Invocation& call, std::string_view k) { return call.required_text(k); }, key};
}

// The text stays in the payload: the view is good while the invocation is.
inline ArgumentRead<std::string_view> required_text_view(std::string_view key) {
    return {[](const Invocation& call, std::string_view k) { return call.required_text_view(k); },
            key};
}

inline ArgumentRead<std::optional<std::string>> optional_text(std::string_view key) {
    return {[](const Invocation& call, std::string_view k) { return call.optional_text(k); }, key};
}

inline ArgumentRead<std::optional<double>> optional_f64(std::string_view key) {
    return {[](const Invocation& call, std::string_view k) { return call.optional_f64(k); }, key};
}

inline ArgumentRead<std::optional<float>> optional_f32(std::string_view key) {
    return {[](const Invocation& call, std::string_view k) { return call.optional_f32(k); }, key};
}

inline ArgumentRead<std::optional<std::uint64_t>> optional_u64(std::string_view key) {
    return {[](const Invocation& call, std::string_view k) { return call.optional_u64(k); }, key};
}

// The calling window, as Invocation::window().
inline ArgumentRead<Window> window() {
    return {[](const Invocation& call, std::string_view) { return call.window(); }, {}};
}

// Managed state, as Invocation::state<T>().
template <class T>
ArgumentRead<T*> state() {
    return {[](const Invocation& call, std::string_view) { return call.state<T>(); }, {}};
}

}  // namespace arg

template <class Args, class... Reads>
support::Expected<Args> Invocation::read_args(const Reads&... reads) const {
    // Each value is held until all are read: a member type need not have a
    // default value (a Window has none).
    std::tuple<std::optional<typename Reads::value_type>...> values;
    std::string error;
    auto read_one = [&](auto& value, const auto& read) {
        auto got = read.read(*this, read.key);
        if (!got) {
            error = std::move(got).error();
            return false;
        }
        value.emplace(std::move(*got));
        return true;
    };
    // The fold stops at the first failure, so later reads never run.
    const bool all_read =
        std::apply([&](auto&... value) { return (read_one(value, reads) && ...); }, values);
    if (!all_read) {
        return support::unexpected(std::move(error));
    }
    return std::apply([](auto&... value) { return Args{std::move(*value)...}; }, values);
}

}  // namespace vitrine
