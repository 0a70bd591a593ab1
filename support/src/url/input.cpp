#include "input.hpp"

#include <algorithm>

namespace support::url_detail {
namespace {

bool is_tab_or_newline(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

bool is_c0_or_space(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if none.
std::size_t utf8_sequence_length(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    const auto byte = [&](std::size_t i) {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
    };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xc0) == 0x80; };
    if (b0 < 0x80) {
        return 1;
    }
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        return continuation(1) ? 2 : 0;
    }
    if (b0 >= 0xe0 && b0 <= 0xef) {
        const unsigned b1 = byte(1);
        const bool second_ok = (b0 == 0xe0)   ? (b1 >= 0xa0 && b1 <= 0xbf)
                               : (b0 == 0xed) ? (b1 >= 0x80 && b1 <= 0x9f)
                                              : continuation(1);
        return second_ok && continuation(2) ? 3 : 0;
    }
    if (b0 >= 0xf0 && b0 <= 0xf4) {
        const unsigned b1 = byte(1);
        const bool second_ok = (b0 == 0xf0)   ? (b1 >= 0x90 && b1 <= 0xbf)
                               : (b0 == 0xf4) ? (b1 >= 0x80 && b1 <= 0x8f)
                                              : continuation(1);
        return second_ok && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

bool needs_utf8_repair(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8_sequence_length(s.substr(i));
        if (length == 0) {
            return true;
        }
        i += length;
    }
    return false;
}

// How many bytes at the start of `s` (not well-formed there) make one
// maximal ill-formed subpart: a lead byte and the continuations it allowed.
std::size_t ill_formed_length(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    const auto byte = [&](std::size_t i) {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
    };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xc0) == 0x80; };
    if (b0 < 0xe0 || b0 > 0xf4) {
        return 1;
    }
    const unsigned b1 = byte(1);
    bool second_ok = continuation(1);
    if (b0 == 0xe0) {
        second_ok = b1 >= 0xa0 && b1 <= 0xbf;
    } else if (b0 == 0xed) {
        second_ok = b1 >= 0x80 && b1 <= 0x9f;
    } else if (b0 == 0xf0) {
        second_ok = b1 >= 0x90 && b1 <= 0xbf;
    } else if (b0 == 0xf4) {
        second_ok = b1 >= 0x80 && b1 <= 0x8f;
    }
    if (!second_ok) {
        return 1;
    }
    if (!continuation(2)) {
        return 2;
    }
    return 3;  // only a four-byte lead gets here, missing its last byte
}

// Each maximal ill-formed subpart becomes one U+FFFD, as decoders do.
std::string repair_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8_sequence_length(s.substr(i));
        if (length > 0) {
            out.append(s.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += ill_formed_length(s.substr(i));
        }
    }
    return out;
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
    const bool all_printable_ascii = std::all_of(raw.begin(), raw.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b < 0x80;
    });
    if (all_printable_ascii) {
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
    if (has_non_ascii && needs_utf8_repair(current)) {
        owned_ = repair_utf8(current);
        current = owned_;
    }
    text_ = current;
}

}  // namespace support::url_detail
