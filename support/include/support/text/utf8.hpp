#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace support::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// True for the bytes 0x80-0xBF, which only continue a sequence.
constexpr bool is_utf8_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// One step of a walk over UTF-8 text.
struct Utf8Sequence {
    char32_t code_point;  // kReplacementCharacter when not well-formed
    std::size_t length;   // bytes taken, at least 1
    bool well_formed;
};

// The sequence that starts at `at` (which must be inside `text`). An
// ill-formed one is the maximal subpart of a sequence there (a valid lead
// byte and the continuation bytes it still allowed, or one byte), so that
// each such subpart reads as one U+FFFD, as browsers and most decoders do.
// Overlong forms, surrogates and values past U+10FFFF are ill-formed.
Utf8Sequence decode_utf8_at(std::string_view text, std::size_t at);

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// `text` with each ill-formed subpart replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

// Appends the UTF-8 form of `code_point`.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace support::text
