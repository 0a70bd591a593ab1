/*
 * Checks the label patterns by which windows and webviews are named in access rules: a star stands
 * for any run of characters, also none, and other characters stand for themselves. Matching cases
 * are a table of pattern, label and expected result; separate tests cover refused syntax and the
 * kept source text.
 */
#include "vitrine/acl/label_pattern.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace vitrine::acl {
namespace {

struct LabelCase {
    const char* pattern;
    const char* label;
    bool matches;
};

class LabelPatternMatch : public testing::TestWithParam<LabelCase> {};

// A pattern must cover the label from end to end and in the same case, so "main" fits neither
// "mainx" nor "xmain" nor "MAIN".
TEST_P(LabelPatternMatch, MatchesWholeLabel) {
    const auto& c = GetParam();
    auto pattern = LabelPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " vs " << c.label;
}

// The repeated-part cases guard against reusing text: "a*bc*bc" fits "abcbc" with both stars
// empty, but not "abc", whose single "bc" cannot serve twice. Likewise "orvan-battle-*" takes
// "orvan-battle-" but not "orvan-battle", which lacks the final hyphen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPatternMatch,
    testing::Values(LabelCase{"main", "main", true}, LabelCase{"main", "MAIN", false},
                    LabelCase{"main", "mainx", false}, LabelCase{"main", "xmain", false},
                    LabelCase{"main", "", false},
                    LabelCase{"orvan-battle-*", "orvan-battle-", true},
                    LabelCase{"orvan-battle-*", "orvan-battle-7", true},
                    LabelCase{"orvan-battle-*", "orvan-battle", false},
                    LabelCase{"orvan-battle-*", "xorvan-battle-1", false},
                    LabelCase{"orvan-battle-*", "Orvan-battle-1", false},
                    LabelCase{"private-*", "private-", true},
                    LabelCase{"private-*", "private-a-b", true}, LabelCase{"*", "", true},
                    LabelCase{"*", "anything", true}, LabelCase{"a*b*c", "abc", true},
                    LabelCase{"a*b*c", "axxbyyc", true}, LabelCase{"a*b*c", "acb", false},
                    LabelCase{"a*bc*bc", "abcbc", true}, LabelCase{"a*bc*bc", "abc", false},
                    LabelCase{"*-*", "-", true}, LabelCase{"x**y", "xy", true},
                    LabelCase{"", "", true}, LabelCase{"", "a", false}),
    case_name::numbered_by(&LabelCase::pattern, &LabelCase::label));

TEST(LabelPatternCompile, RefusesOtherWildcardSyntax) {
    // Other glob characters are refused rather than read literally, even a lone closing bracket or
    // an escaped star, and the error must quote the whole pattern.
    for (const char* text : {"main?", "win[0-9]", "a{b,c}", "a\\*", "x]"}) {
        auto pattern = LabelPattern::compile(text);
        ASSERT_FALSE(pattern) << text;
        EXPECT_NE(pattern.error().find(text), std::string::npos) << pattern.error();
    }
}

TEST(LabelPatternCompile, KeepsText) {
    auto pattern = LabelPattern::compile("orvan-battle-*");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->text(), "orvan-battle-*");
}

}  // namespace
}  // namespace vitrine::acl
