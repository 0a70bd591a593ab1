#pragma once

#include <string>
#include <string_view>

namespace orvan {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The code points of `bytes` read as UTF-8. Each ill-formed sequence (a
// maximal subpart of one) becomes one U+FFFD, as browsers and most decoders do.
std::u32string decode_utf8_lossy(std::string_view bytes);

// The same, telling whether any sequence was ill-formed.
std::u32string decode_utf8(std::string_view bytes, bool& replaced);

// True when `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of `code_point`.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace orvan
