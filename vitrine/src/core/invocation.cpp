/*
 * Carries one page command with its arguments, and ties it to the slot through which it is
 * answered. The typed getters all read through one lookup, which separates a malformed payload, an
 * absent key and a present value; each getter then checks the type and words its own error.
 * Answers are passed to the shared slot. When an invocation that still holds its slot is destroyed
 * or overwritten, the slot is told, so it learns that no answer can come from there any more.
 */
#include "vitrine/invocation.hpp"

#include <cmath>
#include <limits>

#include "bridge/answer_slot.hpp"

namespace vitrine {
namespace {

// Key "width" of command "resize" gives: invalid args `width` for command `resize`: expected a
// number, got string.
std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view message) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(message);
}

// A number is shown by its value, because type_name() says just "number" for every numeric kind
// and would not explain why -1 was refused as unsigned. Other values give their type, such as
// "string" or "array".
std::string type_name_of(const nlohmann::json& value) {
    if (value.is_number_integer() || value.is_number_float()) {
        return value.dump();
    }
    return value.type_name();
}

}  // namespace

Invocation::Invocation(std::string command, InvokePayload payload, std::optional<Window> window,
                       App app, std::shared_ptr<detail::AnswerSlot> answer,
                       std::string document_url)
    : command_(std::move(command)),
      payload_(std::move(payload)),
      window_(std::move(window)),
      app_(std::move(app)),
      answer_(std::move(answer)),
      document_url_(std::move(document_url)) {}

// Moving leaves the source's slot pointer null, so destroying the source does not report the call
// as dropped.
Invocation::Invocation(Invocation&&) noexcept = default;

Invocation& Invocation::operator=(Invocation&& other) noexcept {
    // Without this test a self-move would report the invocation's own live call as dropped.
    if (this != &other) {
        // The call held until now loses its invocation here, just as in the destructor, so its
        // slot must be told before the pointer is replaced.
        if (answer_) {
            answer_->invocation_dropped();
        }
        command_ = std::move(other.command_);
        payload_ = std::move(other.payload_);
        window_ = std::move(other.window_);
        app_ = std::move(other.app_);
        answer_ = std::move(other.answer_);
        document_url_ = std::move(other.document_url_);
    }
    return *this;
}

Invocation::~Invocation() {
    // Null after a move; the invocation that took the slot over reports instead.
    if (answer_) {
        answer_->invocation_dropped();
    }
}

support::Expected<Window> Invocation::window() const {
    if (!window_) {
        return support::unexpected("command " + command_ +
                                   " was not called from the web view of a window");
    }
    return *window_;
}

// Has three outcomes: an error when the payload is raw bytes or not an object, a null pointer when
// the key is absent or holds JSON null, and otherwise a pointer to the value. The pointer leads
// into payload_, so it must not be used after this invocation is moved from, assigned to or
// destroyed.
support::Expected<const nlohmann::json*> Invocation::lookup(std::string_view key) const {
    const auto* args = std::get_if<nlohmann::json>(&payload_);
    if (!args) {
        return support::unexpected("invalid args for command `" + command_ +
                                   "`: a raw byte payload where named arguments are needed");
    }
    if (!args->is_object()) {
        return support::unexpected(invalid_args_text(
            key, command_, "arguments must be an object, got " + std::string(args->type_name())));
    }
    auto it = args->find(key);
    if (it == args->end() || it->is_null()) {
        return static_cast<const nlohmann::json*>(nullptr);
    }
    return &*it;
}

support::Expected<std::string> Invocation::required_text(std::string_view key) const {
    auto text = required_text_view(key);
    if (!text) {
        return support::unexpected(text.error());
    }
    return std::string(*text);
}

// Returns a view into the payload's own string, without a copy; it is valid only while this
// invocation keeps that payload. Callers that need the text for longer use required_text, which
// copies it.
support::Expected<std::string_view> Invocation::required_text_view(std::string_view key) const {
    auto found = lookup(key);
    if (!found) {
        return support::unexpected(found.error());
    }
    if (!*found) {
        return support::unexpected("command " + command_ + " missing required key " +
                                   std::string(key));
    }
    if (!(*found)->is_string()) {
        return support::unexpected(
            invalid_args_text(key, command_, "expected a string, got " + type_name_of(**found)));
    }
    return std::string_view((*found)->get_ref<const std::string&>());
}

// An absent key and an explicit null both give an empty optional, but a value of the wrong type is
// still an error, not treated as absent.
support::Expected<std::optional<std::string>> Invocation::optional_text(
    std::string_view key) const {
    auto found = lookup(key);
    if (!found) {
        return support::unexpected(found.error());
    }
    if (!*found) {
        return std::optional<std::string>();
    }
    if (!(*found)->is_string()) {
        return support::unexpected(
            invalid_args_text(key, command_, "expected a string, got " + type_name_of(**found)));
    }
    return std::optional<std::string>((*found)->get<std::string>());
}

// Integers are accepted too, so 3 becomes 3.0; those beyond 2^53 may be rounded.
support::Expected<std::optional<double>> Invocation::optional_f64(std::string_view key) const {
    auto found = lookup(key);
    if (!found) {
        return support::unexpected(found.error());
    }
    if (!*found) {
        return std::optional<double>();
    }
    if (!(*found)->is_number()) {
        return support::unexpected(
            invalid_args_text(key, command_, "expected a number, got " + type_name_of(**found)));
    }
    return std::optional<double>((*found)->get<double>());
}

support::Expected<std::optional<float>> Invocation::optional_f32(std::string_view key) const {
    auto wide = optional_f64(key);
    if (!wide) {
        return support::unexpected(wide.error());
    }
    if (!*wide) {
        return std::optional<float>();
    }
    double value = **wide;
    // Refuses a finite double that a float cannot hold: 1e39 is an error, while 0.1 passes and is
    // rounded to the nearest float. Infinity and NaN go through, as a float can represent them.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return support::unexpected(invalid_args_text(
            key, command_, "number " + std::to_string(value) + " is out of range for a float"));
    }
    return std::optional<float>(static_cast<float>(value));
}

support::Expected<std::optional<std::uint64_t>> Invocation::optional_u64(
    std::string_view key) const {
    auto found = lookup(key);
    if (!found) {
        return support::unexpected(found.error());
    }
    if (!*found) {
        return std::optional<std::uint64_t>();
    }
    const nlohmann::json& value = **found;
    // The JSON parser stores non-negative integers as unsigned, so a parsed 5 passes while -1 and
    // 5.0 do not. An integer above the 64-bit range is parsed as a float and is refused as well. A
    // value built in C++ from a signed int is refused even when it is positive.
    if (!value.is_number_unsigned()) {
        return support::unexpected(invalid_args_text(
            key, command_, "expected an unsigned 64-bit integer, got " + type_name_of(value)));
    }
    return std::optional<std::uint64_t>(value.get<std::uint64_t>());
}

std::string Invocation::state_not_managed_text() const {
    return "state not managed for command `" + command_ + "`";
}

void Invocation::resolve(nlohmann::json value) {
    // A moved-from invocation has no slot, and answering through it does nothing.
    if (answer_) {
        answer_->answer(std::move(value));
    }
}

void Invocation::reject(std::string error) {
    if (answer_) {
        answer_->answer(support::unexpected(std::move(error)));
    }
}

void Invocation::answer(support::Expected<nlohmann::json> result) {
    if (answer_) {
        answer_->answer(std::move(result));
    }
}

bool Invocation::answered() const {
    return answer_ && answer_->answered();
}

}  // namespace vitrine
