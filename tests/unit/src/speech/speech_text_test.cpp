/*
 * Tests the two text helpers for speech: one cuts text to a maximum number of code points, the
 * other decides whether text is blank.
 */
#include "speech/speech_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvan {
namespace {

// Repeats whole pieces, so a multi-byte character is never split.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(FirstScalars, CountsCodePointsNotBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t expected_bytes;
    };
    // The limit is 400 code points, but the expected sizes are bytes: 400 Persian letters of two
    // bytes make 800, and 399 letters plus one four-byte emoji make 403.
    const Case cases[] = {
        {"ascii over", repeat("a", 401), 400},
        {"ascii exact", repeat("a", 400), 400},
        {"ascii short", repeat("a", 3), 3},
        {"empty", "", 0},
        {"outside the BMP", repeat("\U0001D11E", 401), 1600},
        {"persian", repeat("\u0633", 450), 800},
        {"mixed, cut after a wide one", repeat("a", 399) + "\U0001F600" + "b", 403},
        {"mixed, cut before a wide one", repeat("a", 400) + "\U0001F600", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view cut = first_scalars(c.text, kSpeechTextMax);
        EXPECT_EQ(cut.size(), c.expected_bytes);
        // The cut must equal the start of the input, so a wide character is kept whole or left out
        // whole.
        EXPECT_EQ(cut, std::string_view(c.text).substr(0, c.expected_bytes));
    }
}

TEST(IsBlankText, OnlyUnicodeWhiteSpaceIsBlank) {
    struct Case {
        const char* text;
        bool blank;
    };
    // Empty text counts as blank. Characters that merely look invisible, such as U+200B and
    // U+FEFF, do not.
    const Case cases[] = {
        {"", true},
        {" \t\r\n\v\f", true},
        {"\u00A0\u1680\u2003\u2028\u2029\u202F\u205F\u3000\u0085", true},
        {"  x  ", false},
        {"\u200B", false},  // zero width space is not White_Space
        {"\uFEFF", false},
        {"-", false},
        {"\xFF", false},  // a broken byte is something, not blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_blank_text(c.text), c.blank) << c.text;
    }
}

}  // namespace
}  // namespace orvan
