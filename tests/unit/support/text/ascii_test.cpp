#include "support/text/ascii.hpp"

#include <gtest/gtest.h>

#include <string>

namespace support::text {
namespace {

// Each class's edges, and bytes past ASCII that a locale might call letters.
TEST(Ascii, ClassifiesOnlyAsciiBytes) {
    const struct {
        char c;
        bool digit, upper, lower;
        int hex;
    } cases[] = {
        {'/', false, false, false, -1},    {'0', true, false, false, 0},
        {'9', true, false, false, 9},      {':', false, false, false, -1},
        {'@', false, false, false, -1},    {'A', false, true, false, 10},
        {'F', false, true, false, 15},     {'G', false, true, false, -1},
        {'Z', false, true, false, -1},     {'[', false, false, false, -1},
        {'`', false, false, false, -1},    {'a', false, false, true, 10},
        {'f', false, false, true, 15},     {'g', false, false, true, -1},
        {'z', false, false, true, -1},     {'{', false, false, false, -1},
        {'\0', false, false, false, -1},   {'\xC0', false, false, false, -1},
        {'\xE9', false, false, false, -1},
    };
    for (const auto& c : cases) {
        const std::string shown(1, c.c);
        EXPECT_EQ(is_ascii_digit(c.c), c.digit) << shown;
        EXPECT_EQ(is_ascii_upper(c.c), c.upper) << shown;
        EXPECT_EQ(is_ascii_lower(c.c), c.lower) << shown;
        EXPECT_EQ(is_ascii_alpha(c.c), c.upper || c.lower) << shown;
        EXPECT_EQ(is_ascii_alnum(c.c), c.digit || c.upper || c.lower) << shown;
        EXPECT_EQ(hex_digit_value(c.c), c.hex) << shown;
    }
}

TEST(Ascii, ChangesTheCaseOfLettersOnly) {
    const struct {
        char c, lower, upper;
    } cases[] = {
        {'A', 'a', 'A'}, {'Z', 'z', 'Z'}, {'a', 'a', 'A'},          {'z', 'z', 'Z'},
        {'@', '@', '@'}, {'[', '[', '['}, {'`', '`', '`'},          {'{', '{', '{'},
        {'5', '5', '5'}, {'-', '-', '-'}, {'\xC9', '\xC9', '\xC9'}, {'\xE9', '\xE9', '\xE9'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_ascii_lower(c.c), c.lower) << std::string(1, c.c);
        EXPECT_EQ(to_ascii_upper(c.c), c.upper) << std::string(1, c.c);
    }
}

// Word-at-a-time judging must agree with the byte-by-byte rule for every byte
// value at every place of a word and of the tail, next to neighbours that
// could carry or borrow into it (0x00, 0x7E, 0xFF).
TEST(Ascii, JudgesPrintableTextAsEachByteWould) {
    const auto printable = [](unsigned b) { return b >= 0x20 && b <= 0x7e; };
    for (const char neighbour : {'a', '\x00', '\x7e', '\xff'}) {
        for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 19u}) {
            for (std::size_t at = 0; at < length; ++at) {
                for (unsigned b = 0; b < 256; ++b) {
                    std::string s(length, 'a');
                    if (at > 0) {
                        s[at - 1] = neighbour;
                    }
                    s[at] = static_cast<char>(b);
                    const bool expected =
                        printable(b) &&
                        (at == 0 || printable(static_cast<unsigned char>(neighbour)));
                    ASSERT_EQ(is_printable_ascii(s), expected)
                        << "byte " << b << " at " << at << " of " << length << " after "
                        << static_cast<int>(static_cast<unsigned char>(neighbour));
                }
            }
        }
    }
    EXPECT_TRUE(is_printable_ascii(""));
}

}  // namespace
}  // namespace support::text
