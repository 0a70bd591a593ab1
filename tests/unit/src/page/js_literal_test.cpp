/*
 * Table-driven tests pin two encoders that turn UTF-8 text into a double-quoted JavaScript string
 * literal. The first writes a readable literal and escapes quotes, backslashes, controls and
 * invisible characters; the second also keeps the literal harmless to an HTML parser, so it writes
 * markup characters, quotes and non-ASCII text as four-digit escapes. Both suites share one case
 * type and compare the whole output, quotes included.
 */
#include "page/js_literal.hpp"

#include <gtest/gtest.h>

namespace orvan {
namespace {

struct LiteralCase {
    // Becomes the suffix of the generated test's name, so it must be unique within its suite and
    // hold only letters, digits and underscores.
    const char* name;
    // A std::string rather than a C string, because some inputs contain NUL bytes.
    std::string input;
    std::string expected;
};

class JsStringLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(JsStringLiteral, QuotesAsSpecified) {
    EXPECT_EQ(js_string_literal(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsStringLiteral,
    testing::Values(LiteralCase{"empty", "", "\"\""},
                    LiteralCase{"plain_url",
                                "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8",
                                "\"https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8\""},
                    LiteralCase{"backslash_and_quote", "a\\b\"c", "\"a\\\\b\\\"c\""},
                    LiteralCase{"apostrophe_and_tags_unchanged", "'</script>", "\"'</script>\""},
                    LiteralCase{"short_escapes", std::string("\t\n\r\0x", 5), "\"\\t\\n\\r\\0x\""},
                    LiteralCase{"nul_before_digit_is_not_octal",
                                std::string("\0"
                                            "7",
                                            2),
                                "\"\\u{0}7\""},
                    LiteralCase{"other_controls", "\x01\x1f\x7f", "\"\\u{1}\\u{1f}\\u{7f}\""},
                    LiteralCase{"c1_control", "\xc2\x85", "\"\\u{85}\""},
                    LiteralCase{"line_and_paragraph_separators", "\xe2\x80\xa8\xe2\x80\xa9",
                                "\"\\u{2028}\\u{2029}\""},
                    LiteralCase{"format_characters", "\xe2\x80\x8b\xe2\x80\xae\xef\xbb\xbf",
                                "\"\\u{200b}\\u{202e}\\u{feff}\""},
                    LiteralCase{"no_break_space", "\xc2\xa0", "\"\\u{a0}\""},
                    LiteralCase{"space_kept", "a b", "\"a b\""},
                    LiteralCase{"persian_kept", "پایش", "\"پایش\""},
                    LiteralCase{"emoji_kept", "\xf0\x9f\x93\xa1", "\"\xf0\x9f\x93\xa1\""},
                    LiteralCase{"private_use", "\xee\x80\x80", "\"\\u{e000}\""},
                    LiteralCase{"ill_formed_bytes_read_as_replacement", "a\xff\xc3",
                                "\"a\xef\xbf\xbd\xef\xbf\xbd\""}),
    [](const auto& info) { return std::string(info.param.name); });

class HtmlScriptLiteral : public testing::TestWithParam<LiteralCase> {};

TEST_P(HtmlScriptLiteral, EscapesEverythingRisky) {
    EXPECT_EQ(js_literal_for_html_script(GetParam().input), GetParam().expected);
}

// Escaping the less-than sign keeps a closing script tag or comment opener in the data from being
// seen by the HTML parser. Characters beyond the BMP need two escapes: U+1F4E1 minus 0x10000 is
// 0xF4E1, whose upper ten bits 0x3D give d83d and lower ten bits 0xE1 give dce1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlScriptLiteral,
    testing::Values(
        LiteralCase{"start_address", "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8",
                    "\"https://app.orvan.ir/app/scada?standalone=1\\u0026sv=1.0.0.8\""},
        LiteralCase{"script_end", "</script><!--", "\"\\u003c/script\\u003e\\u003c!--\""},
        LiteralCase{"quotes_and_backslash", "\"'`\\", "\"\\u0022\\u0027\\u0060\\u005c\""},
        LiteralCase{"line_breaks", "\n\r\xe2\x80\xa8\xe2\x80\xa9",
                    "\"\\u000a\\u000d\\u2028\\u2029\""},
        LiteralCase{"nul", std::string("\0", 1), "\"\\u0000\""},
        LiteralCase{"non_ascii_bmp", "é", "\"\\u00e9\""},
        LiteralCase{"astral_as_surrogate_pair", "\xf0\x9f\x93\xa1", "\"\\ud83d\\udce1\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvan
