#pragma once

// Character tests of the ASCII range only: what URL, name and token grammars
// mean by "letter" or "digit". Unlike <cctype> they never look at the locale,
// and a byte at or above 0x80 is none of these.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace support::text {

constexpr bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_ascii_upper(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr bool is_ascii_lower(char c) {
    return c >= 'a' && c <= 'z';
}

constexpr bool is_ascii_alpha(char c) {
    return is_ascii_upper(c) || is_ascii_lower(c);
}

constexpr bool is_ascii_alnum(char c) {
    return is_ascii_alpha(c) || is_ascii_digit(c);
}

// The value of a hexadecimal digit of either case; -1 for any other byte.
constexpr int hex_digit_value(char c) {
    if (is_ascii_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

constexpr char to_ascii_lower(char c) {
    return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char to_ascii_upper(char c) {
    return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether every byte of `s` is printable ASCII (0x20 to 0x7E). Eight bytes
// are judged at a time: a byte below 0x20 borrows into its top bit when 0x20
// is taken from it, and one of 0x7F or above has its top bit set either as
// it is or once 1 is added. Each test is exact for "some byte of the word".
inline bool is_printable_ascii(std::string_view s) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, sizeof w);
        const std::uint64_t below_space = (w - 0x20 * kOnes) & ~w;
        const std::uint64_t from_del = w | (w + kOnes);
        if (((below_space | from_del) & kTops) != 0) {
            return false;
        }
    }
    for (; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b > 0x7e) {
            return false;
        }
    }
    return true;
}

}  // namespace support::text
