#include "support/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace support::text {
namespace {

TEST(ValidUtf8, RejectsMalformedSequences) {
    EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    for (std::string_view bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
    }
}

// The first step of a walk: each kind of well-formed sequence at its range's
// edges, and each way a sequence can be ill-formed, with the length of the
// maximal subpart that becomes one U+FFFD.
TEST(DecodeUtf8At, ReadsOneSequenceOrItsMaximalSubpart) {
    const struct {
        std::string_view bytes;
        char32_t code_point;
        std::size_t length;
        bool well_formed;
    } cases[] = {
        {"a", U'a', 1, true},
        {std::string_view("\0", 1), U'\0', 1, true},
        {"\x7F", 0x7F, 1, true},
        {"\xC2\x80", 0x80, 2, true},
        {"\xDF\xBF", 0x7FF, 2, true},
        {"\xE0\xA0\x80", 0x800, 3, true},
        {"\xED\x9F\xBF", 0xD7FF, 3, true},
        {"\xEE\x80\x80", 0xE000, 3, true},
        {"\xEF\xBF\xBF", 0xFFFF, 3, true},
        {"\xF0\x90\x80\x80", 0x10000, 4, true},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"\xC3\xA9z", 0xE9, 2, true},               // stops at its own end
        {"\x80", kReplacementCharacter, 1, false},  // a lone continuation
        {"\xBF", kReplacementCharacter, 1, false},
        {"\xC0\x80", kReplacementCharacter, 1, false},  // overlong lead
        {"\xC1\xBF", kReplacementCharacter, 1, false},
        {"\xC3", kReplacementCharacter, 1, false},  // cut short
        {"\xC3z", kReplacementCharacter, 1, false},
        {"\xE0\x9F\x80", kReplacementCharacter, 1, false},  // overlong three bytes
        {"\xED\xA0\x80", kReplacementCharacter, 1, false},  // a surrogate
        {"\xE1\x80", kReplacementCharacter, 2, false},
        {"\xE1\x80z", kReplacementCharacter, 2, false},
        {"\xF0\x8F\xBF\xBF", kReplacementCharacter, 1, false},  // overlong four bytes
        {"\xF4\x90\x80\x80", kReplacementCharacter, 1, false},  // past U+10FFFF
        {"\xF1\x80\x80", kReplacementCharacter, 3, false},
        {"\xF1\x80\x80z", kReplacementCharacter, 3, false},
        {"\xF5\x80\x80\x80", kReplacementCharacter, 1, false},
        {"\xFF", kReplacementCharacter, 1, false},
    };
    for (const auto& c : cases) {
        const Utf8Sequence got = decode_utf8_at(c.bytes, 0);
        EXPECT_EQ(got.code_point, c.code_point) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
        EXPECT_EQ(got.well_formed, c.well_formed) << c.bytes;
        EXPECT_EQ(is_valid_utf8(c.bytes.substr(0, got.length)), c.well_formed) << c.bytes;
    }
}

TEST(DecodeUtf8At, StartsWhereItIsTold) {
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC";
    EXPECT_EQ(decode_utf8_at(text, 1).code_point, 0xE9u);
    EXPECT_EQ(decode_utf8_at(text, 3).code_point, 0x20ACu);
    EXPECT_FALSE(decode_utf8_at(text, 2).well_formed);  // inside a sequence
}

TEST(RepairUtf8, ReplacesEachMaximalSubpartOnce) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"", ""},
        {"plain \xC3\xA9", "plain \xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xE1\x80z", "\xEF\xBF\xBDz"},
        {"\xF1\x80\x80\xF1\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: three bytes
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repair_utf8(c.in), c.out) << c.in;
    }
}

TEST(AppendUtf8, WritesEachLength) {
    const struct {
        char32_t code_point;
        std::string_view bytes;
    } cases[] = {
        {U'a', "a"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        append_utf8(out, c.code_point);
        EXPECT_EQ(out, "x" + std::string(c.bytes)) << std::hex << static_cast<unsigned>(c.code_point);
        EXPECT_EQ(decode_utf8_at(out, 1).code_point, c.code_point);
    }
}

TEST(Utf8Continuation, IsTheRange80ToBF) {
    EXPECT_FALSE(is_utf8_continuation('\x7F'));
    EXPECT_TRUE(is_utf8_continuation('\x80'));
    EXPECT_TRUE(is_utf8_continuation('\xBF'));
    EXPECT_FALSE(is_utf8_continuation('\xC0'));
    EXPECT_FALSE(is_utf8_continuation('a'));
}

}  // namespace
}  // namespace support::text
