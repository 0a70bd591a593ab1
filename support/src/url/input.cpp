#include "input.hpp"

#include "support/text/ascii.hpp"
#include "support/text/utf8.hpp"

namespace support::url_detail {
namespace {

bool is_tab_or_newline(char c) {
    return c == '\t' || c == '\n' || c == '\r';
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
    bool has_tab_or_newline = false;
    bool has_non_ascii = false;
    for (char c : raw) {
        has_tab_or_newline = has_tab_or_newline || is_tab_or_newline(c);
        has_non_ascii = has_non_ascii || static_cast<unsigned char>(c) >= 0x80;
    }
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
