#pragma once

#include <string_view>

namespace support::text {

// The Unicode White_Space property. Its set has not changed since Unicode
// 6.3, so it is kept here rather than asked of a Unicode library.
constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// `text` without the White_Space characters at either end. Bytes that are
// not well-formed UTF-8 stop the trimming where they stand.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace support::text
