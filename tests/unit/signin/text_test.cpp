#include <gtest/gtest.h>

#include "shared_signin/text.hpp"

namespace orvan::signin {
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

TEST(ValidUtf8, RejectsMalformedSequences) {
    EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    for (std::string_view bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
    }
}

}  // namespace
}  // namespace orvan::signin
