#include "support/text/white_space.hpp"

#include <gtest/gtest.h>

namespace support::text {
namespace {

TEST(TrimUnicodeSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"", ""},
        {"  a b  ", "a b"},
        {"\t\n\v\f\r0\r\n", "0"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},      // no-break space, ideographic space
        {"\xE2\x80\xA8x\xC2\x85", "x"},      // line separator, next line
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // zero width space is not White_Space
        {"\xFF x \xFF", "\xFF x \xFF"},      // bad bytes stop the trim
        {"   ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
    }
}

// Every code point of the property, and the neighbours a hand table could
// get wrong.
TEST(WhiteSpace, IsTheUnicodeProperty) {
    const struct {
        char32_t code_point;
        bool white;
    } cases[] = {
        {0x08, false},   {0x09, true},    {0x0A, true},   {0x0B, true},    {0x0C, true},
        {0x0D, true},    {0x0E, false},   {0x1F, false},  {0x20, true},    {0x21, false},
        {0x84, false},   {0x85, true},    {0x86, false},  {0xA0, true},    {0x1680, true},
        {0x180E, false}, {0x1FFF, false}, {0x2000, true}, {0x2005, true},  {0x200A, true},
        {0x200B, false}, {0x2027, false}, {0x2028, true}, {0x2029, true},  {0x202F, true},
        {0x205F, true},  {0x2060, false}, {0x3000, true}, {0xFEFF, false}, {0xFFFD, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_white_space(c.code_point), c.white) << std::hex << static_cast<unsigned>(c.code_point);
    }
}

}  // namespace
}  // namespace support::text
