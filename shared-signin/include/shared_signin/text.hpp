#pragma once

#include <string_view>

namespace orvan::signin {

// `text` without the Unicode White_Space characters at either end. Bytes that
// are not valid UTF-8 stop the trimming where they stand.
std::string_view trim_unicode_space(std::string_view text);

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

}  // namespace orvan::signin
