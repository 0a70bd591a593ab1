#include "input.hpp"

#include <array>
#include <cstdint>

#include "support/text/ascii.hpp"
#include "support/text/utf8.hpp"

namespace support::url_detail {
namespace {

// What the closer look at input that is not all printable ASCII looks for.
enum InputByte : std::uint8_t { kTabOrNewline = 1, kNonAscii = 2 };

constexpr std::array<std::uint8_t, 256> kInputBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    bytes['\t'] = bytes['\n'] = bytes['\r'] = kTabOrNewline;
    for (unsigned b = 0x80; b < 256; ++b) {
        bytes[b] = kNonAscii;
    }
    return bytes;
}();

bool is_tab_or_newline(char c) {
    return kInputBytes[static_cast<unsigned char>(c)] == kTabOrNewline;
}

bool is_c0_or_space(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

CleanInput::CleanInput(std::string_view raw) {
    while (!raw.empty() && is_c0_or_space(raw.front())) {
        raw.remove_prefix(1);
    }
    while (!raw.empty() && is_c0_or_space(raw.back())) {
        raw.remove_suffix(1);
    }
    text_ = raw;
    // Most addresses are printable ASCII throughout: one quick pass finds
    // whether a closer look is needed at all.
    if (text::is_printable_ascii(raw)) {
        return;
    }
    unsigned found = 0;
    for (char c : raw) {
        found |= kInputBytes[static_cast<unsigned char>(c)];
    }
    const bool has_tab_or_newline = (found & kTabOrNewline) != 0;
    const bool has_non_ascii = (found & kNonAscii) != 0;
    std::string_view current = raw;
    if (has_tab_or_newline) {
        owned_.reserve(raw.size());
        for (char c : raw) {
            if (!is_tab_or_newline(c)) {
                owned_.push_back(c);
            }
        }
        current = owned_;
    }
    if (has_non_ascii && !text::is_valid_utf8(current)) {
        owned_ = text::repair_utf8(current);
        current = owned_;
    }
    text_ = current;
}

}  // namespace support::url_detail
