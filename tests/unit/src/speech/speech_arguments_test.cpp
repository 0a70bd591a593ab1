/*
 * Tests how speech requests become argument lists for the spd-say program. The page's rate and
 * language tag are first converted to the engine's forms, then placed as options ahead of the
 * text.
 */
#include "speech/speech_arguments.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvan {
namespace {

using Argv = std::vector<std::string>;

// The result is (rate - 1) * 100, rounded with halves away from zero and held between -90 and 100;
// NaN gives 0. So 0.75 gives -25, and -5 would give -600 but stops at -90. Infinities and huge
// values need the limits before conversion to an integer, which is undefined for values out of
// range.
TEST(EngineRate, MapsThePageRateOntoTheEngineRange) {
    struct Case {
        float rate;
        std::int32_t expected;
    };
    const Case cases[] = {
        {1.0F, 0},
        {0.5F, -50},
        {0.75F, -25},
        {1.005F, 0},
        {1.25F, 25},
        {1.994F, 99},
        {1.995F, 100},  // 99.5 in single precision, rounded away from zero
        {2.0F, 100},
        {3.0F, 100},
        {std::numeric_limits<float>::max(), 100},
        {std::numeric_limits<float>::infinity(), 100},
        {0.1F, -90},
        {0.0F, -90},
        {-5.0F, -90},
        {-std::numeric_limits<float>::infinity(), -90},
        {0.105F, -90},  // -89.5 rounds away from zero
        {0.12F, -88},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine_rate(c.rate), c.expected) << c.rate;
    }
}

// The tag is cut at its first hyphen or underscore, whichever comes sooner. A tag that starts with
// one becomes empty, and a space does not cut.
TEST(EngineLanguage, KeepsThePrimaryTag) {
    struct Case {
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {"fa-IR", "fa"}, {"en_US", "en"},  {"fa", "fa"},         {"", ""},
        {"-IR", ""},     {"_IR", ""},      {"zh_Hant-TW", "zh"}, {"sr-Latn_RS", "sr"},
        {"de--", "de"},  {"x y-z", "x y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine_language(c.tag), c.expected) << c.tag;
    }
}

// Without a rate "-r 0" is still passed, but without a language "-l" is left out; an empty
// language does pass "-l" with an empty argument. The "--" before the text keeps text such as "-C
// --help" from being read as options. In the bare marker case the language "-l" is cut at its
// hyphen and so becomes empty.
TEST(SpeakCommandLine, TextAlwaysComesLastAfterTheEndOfOptions) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> lang;
        std::optional<float> rate;
        Argv expected;
    };
    const Case cases[] = {
        {"defaults", "salam", std::nullopt, std::nullopt, {"spd-say", "-r", "0", "--", "salam"}},
        {"language and rate",
         "salam",
         "fa-IR",
         0.5F,
         {"spd-say", "-r", "-50", "-l", "fa", "--", "salam"}},
        {"empty language is still passed",
         "x",
         "",
         2.0F,
         {"spd-say", "-r", "100", "-l", "", "--", "x"}},
        {"text that looks like options",
         "-C --help",
         std::nullopt,
         std::nullopt,
         {"spd-say", "-r", "0", "--", "-C --help"}},
        {"a bare end-of-options marker as text",
         "--",
         "-l",
         std::nullopt,
         {"spd-say", "-r", "0", "-l", "", "--", "--"}},
        {"blanks and line breaks are kept",
         "  two\nlines ",
         std::nullopt,
         1.0F,
         {"spd-say", "-r", "0", "--", "  two\nlines "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(speak_command_line(c.text, c.lang, c.rate), c.expected);
    }
}

TEST(CancelCommandLine, IsTheEnginesCancel) {
    EXPECT_EQ(cancel_command_line(), (Argv{"spd-say", "-C"}));
}

}  // namespace
}  // namespace orvan
