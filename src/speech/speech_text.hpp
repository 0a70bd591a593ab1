#pragma once

#include <cstddef>
#include <string_view>

namespace orvan {

// Longest text handed to the speech engine, in Unicode scalar values.
inline constexpr std::size_t kSpeechTextMax = 400;

// The first `max_scalars` code points of the UTF-8 text `text`, cut on a
// code point boundary; the whole text when it is shorter. The bytes kept are
// the original ones.
std::string_view first_scalars(std::string_view text, std::size_t max_scalars);

// True when `text` holds nothing but Unicode White_Space (or nothing at all).
bool is_blank_text(std::string_view text);

}  // namespace orvan
