/*
 * Turns the posted JSON text into a CallMessage or the first error found. The three text fields
 * are checked in a fixed order and the body last, and each helper's error is passed up unchanged.
 */
#include "bridge/call_message.hpp"

#include <cstdint>
#include <vector>

namespace vitrine::detail {
namespace {

// Checks the type before get(), which throws on a value that is not a string.
support::Expected<std::string> text_field(const nlohmann::json& message, const char* name) {
    auto it = message.find(name);
    if (it == message.end() || !it->is_string()) {
        return support::unexpected("invalid invoke message: \"" + std::string(name) +
                                   "\" must be a string");
    }
    return it->get<std::string>();
}

support::Expected<std::vector<std::uint8_t>> byte_body(const nlohmann::json& bytes) {
    if (!bytes.is_array()) {
        return support::unexpected("invalid invoke message: \"bytes\" must be an array");
    }
    std::vector<std::uint8_t> body;
    body.reserve(bytes.size());
    for (const auto& b : bytes) {
        // Compared at 64 bits before narrowing: 256 cast straight to a byte would become 0.
        // Negative numbers and fractions such as 1.0 are not stored as unsigned, so they fail the
        // first test.
        if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) {
            return support::unexpected("invalid invoke message: \"bytes\" holds a non-byte");
        }
        body.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
    }
    return body;
}

}  // namespace

support::Expected<CallMessage> parse_call_message(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which the next test catches.
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        return support::unexpected("invalid invoke message");
    }
    auto key = text_field(message, "key");
    if (!key) {
        return support::unexpected(key.error());
    }
    auto origin = text_field(message, "origin");
    if (!origin) {
        return support::unexpected(origin.error());
    }
    auto command = text_field(message, "cmd");
    if (!command) {
        return support::unexpected(command.error());
    }
    CallMessage call{std::move(*key), std::move(*origin), std::move(*command), nlohmann::json{}};
    // "bytes" wins when both members are present, and a bad "bytes" is an error; it does not fall
    // back to "args".
    if (auto bytes = message.find("bytes"); bytes != message.end()) {
        auto body = byte_body(*bytes);
        if (!body) {
            return support::unexpected(body.error());
        }
        call.payload = std::move(*body);
    } else if (auto args = message.find("args"); args != message.end()) {
        // Whatever value "args" holds is taken, even null; only a missing member gives the empty
        // object below.
        call.payload = std::move(*args);
    } else {
        call.payload = nlohmann::json::object();
    }
    return call;
}

}  // namespace vitrine::detail
