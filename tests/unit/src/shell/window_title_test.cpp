/*
 * Covers the way from environment variables to a window title. A locale name is picked from the
 * variables in order of precedence and mapped to a numeric language id, and the id's primary
 * language chooses between a Persian and an English title. The variables come through a lookup
 * function backed by a map, so the real environment plays no part.
 */
#include <gtest/gtest.h>

#include <map>

#include "shell/ui_language.hpp"
#include "shell/window_title.hpp"

namespace orvan {
namespace {

constexpr std::string_view kPersianTitle = "پایش و کنترلِ صنعتی";
constexpr std::string_view kEnglishTitle = "Industrial Supervisory Control";

TEST(WindowTitle, ByPrimaryLanguage) {
    EXPECT_EQ(window_title_for_language(0x0429), kPersianTitle);
    EXPECT_EQ(window_title_for_language(0x0409), kEnglishTitle);
    // Only the low ten bits count: 0x7C29 and 0x0029 both leave 0x29, which is Persian. Other
    // languages, Arabic included, fall back to the English title.
    EXPECT_EQ(window_title_for_language(0x7C29), kPersianTitle);
    EXPECT_EQ(window_title_for_language(0x0029), kPersianTitle);
    EXPECT_EQ(window_title_for_language(0x0429 | 0x0400), kPersianTitle);
    EXPECT_EQ(window_title_for_language(0x0401), kEnglishTitle);
    EXPECT_EQ(window_title_for_language(0), kEnglishTitle);
    // Sizes are in UTF-8 bytes: 16 two-byte code points and 3 spaces make 35. This catches an
    // unnoticed change to the expected text, such as a lost vowel mark.
    EXPECT_EQ(kPersianTitle.size(), 35u);
    EXPECT_EQ(kEnglishTitle.size(), 30u);
}

struct EnvCase {
    const char* name;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> env;
    std::string language;
    std::uint16_t language_id;
};

class UiLanguage : public testing::TestWithParam<EnvCase> {};

TEST_P(UiLanguage, FollowsTheToolkitOrder) {
    const auto& env = GetParam().env;
    const EnvLookup lookup = [&env](std::string_view name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end()) {
            // An unset variable is nullopt, while one set to nothing is an empty string, so cases
            // can tell the two apart.
            return std::nullopt;
        }
        return it->second;
    };
    const std::string name = ui_language_name(lookup);
    EXPECT_EQ(name, GetParam().language);
    EXPECT_EQ(language_id_for_locale(name), GetParam().language_id);
}

// The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, then "C". LANGUAGE is a colon-separated list
// whose first non-empty entry wins, so "::fa_IR" gives fa_IR, and a list with no such entry is
// passed over. The name is returned whole, with its encoding or modifier. Only a lower-case
// language part of exactly "fa" gives 0x0429; far_XX, FA_IR and C give 0x0409.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiLanguage,
    testing::Values(
        EnvCase{"nothing_set", {}, "C", 0x0409},
        EnvCase{"lang_persian", {{"LANG", "fa_IR.UTF-8"}}, "fa_IR.UTF-8", 0x0429},
        EnvCase{"lang_plain_fa", {{"LANG", "fa"}}, "fa", 0x0429},
        EnvCase{"lang_fa_with_modifier", {{"LANG", "fa@latin"}}, "fa@latin", 0x0429},
        EnvCase{"lang_english", {{"LANG", "en_US.UTF-8"}}, "en_US.UTF-8", 0x0409},
        EnvCase{"language_wins", {{"LANGUAGE", "fa:en"}, {"LC_ALL", "en_US.UTF-8"}}, "fa", 0x0429},
        EnvCase{"language_first_entry_only", {{"LANGUAGE", "en:fa"}}, "en", 0x0409},
        EnvCase{"language_skips_empty_entries", {{"LANGUAGE", "::fa_IR"}}, "fa_IR", 0x0429},
        EnvCase{"empty_language_ignored", {{"LANGUAGE", ""}, {"LANG", "fa_IR"}}, "fa_IR", 0x0429},
        EnvCase{"colons_only_ignored", {{"LANGUAGE", ":"}, {"LANG", "fa_IR"}}, "fa_IR", 0x0429},
        EnvCase{"lc_all_over_lc_messages",
                {{"LC_ALL", "en_GB"}, {"LC_MESSAGES", "fa_IR"}, {"LANG", "fa_IR"}},
                "en_GB",
                0x0409},
        EnvCase{"lc_messages_over_lang",
                {{"LC_MESSAGES", "fa_IR"}, {"LANG", "en_US"}},
                "fa_IR",
                0x0429},
        EnvCase{"farsi_prefix_not_enough", {{"LANG", "far_XX"}}, "far_XX", 0x0409},
        EnvCase{"upper_case_not_persian", {{"LANG", "FA_IR"}}, "FA_IR", 0x0409},
        EnvCase{"c_locale", {{"LC_ALL", "C.UTF-8"}}, "C.UTF-8", 0x0409}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvan
