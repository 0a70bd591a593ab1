/*
 * Tests the steps that lead from registry output to a boot language, without starting a process.
 * Candidate manufacturer names become query arguments, the last token of the output is parsed as a
 * decimal number, and its primary language selects "fa", "en", "ar" or nothing. The lookup tests
 * join these steps through a fake runner that records its calls, which shows when the search moves
 * on to the next candidate and when it stops.
 */
#include "shell/installer_language.hpp"

#include <gtest/gtest.h>

namespace orvan {
namespace {

TEST(LastWhitespaceToken, SplitsOnUnicodeWhiteSpace) {
    EXPECT_EQ(last_whitespace_token("a b c"), "c");
    EXPECT_EQ(last_whitespace_token("  x  \r\n"), "x");
    // The literal is split because a hex escape takes in as many hex digits as follow; unsplit,
    // the digits of 1065 would join the last byte.
    EXPECT_EQ(last_whitespace_token("a\xe2\x80\x83"
                                    "1065"),
              "1065");  // em space
    EXPECT_EQ(last_whitespace_token("a\xc2\x85"
                                    "1065\xe3\x80\x80"),
              "1065");  // NEL, ideographic
    EXPECT_EQ(last_whitespace_token("a\xe2\x80\x8b"
                                    "1065"),
              "a\xe2\x80\x8b"
              "1065");  // ZWSP is not
    // An ill-formed byte does not separate tokens; it becomes U+FFFD inside the token, which then
    // cannot parse as a number.
    EXPECT_EQ(last_whitespace_token("x 10\xff"
                                    "65"),
              "10\xef\xbf\xbd"
              "65");
    // No token at all is nullopt, not an empty string.
    EXPECT_EQ(last_whitespace_token(""), std::nullopt);
    EXPECT_EQ(last_whitespace_token(" \t\n\xc2\xa0"), std::nullopt);
}

TEST(ParseU32Decimal, StrictForm) {
    // One leading plus sign is accepted, as are leading zeros. 4294967295 is the largest 32-bit
    // value, so one more gives nullopt instead of wrapping round to 0. Blanks are not trimmed
    // here, and digits outside ASCII are refused.
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
        {"1065", 1065u},
        {"+1065", 1065u},
        {"0", 0u},
        {"000123", 123u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-1065", std::nullopt},
        {"++1", std::nullopt},
        {"0x0429", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"\xd9\xa1", std::nullopt},  // Arabic-Indic digit one
    };
    for (const auto& [token, expected] : cases) {
        EXPECT_EQ(parse_u32_decimal(token), expected) << token;
    }
}

// The primary language is the low ten bits of the id: 1033 is 0x0409 and 2057 is 0x0809, and both
// leave 0x09, English. Higher bits are ignored, so 0x10029 leaves 0x29, Persian. Languages without
// a mapping give an empty string.
TEST(BootLanguage, PrimaryLanguageMap) {
    EXPECT_EQ(boot_language_for_language_id(1065), "fa");  // 0x0429
    EXPECT_EQ(boot_language_for_language_id(1033), "en");  // 0x0409
    EXPECT_EQ(boot_language_for_language_id(2057), "en");  // 0x0809 en-GB
    EXPECT_EQ(boot_language_for_language_id(1025), "ar");  // 0x0401
    EXPECT_EQ(boot_language_for_language_id(1031), "");    // 0x0407 German
    EXPECT_EQ(boot_language_for_language_id(0x10029), "fa");
    EXPECT_EQ(boot_language_for_language_id(0), "");
}

// The publisher, when there is one, comes before the identifier's second dot-separated field. An
// identifier without a dot adds nothing, but an empty second field is still added as an empty
// candidate.
TEST(ManufacturerCandidates, PublisherThenSecondIdentifierField) {
    using V = std::vector<std::string>;
    EXPECT_EQ(manufacturer_candidates(std::nullopt, "io.orvan.desktop.scada"), V{"orvan"});
    EXPECT_EQ(manufacturer_candidates(std::string("Orvan Co"), "io.orvan.desktop"),
              (V{"Orvan Co", "orvan"}));
    EXPECT_EQ(manufacturer_candidates(std::nullopt, "nodots"), V{});
    EXPECT_EQ(manufacturer_candidates(std::nullopt, "io."), V{""});
    EXPECT_EQ(manufacturer_candidates(std::nullopt, "io..x"), V{""});
    EXPECT_EQ(manufacturer_candidates(std::nullopt, "io.orvan"), V{"orvan"});
}

TEST(RegistryQuery, Arguments) {
    // Each element is one argument, so the value name keeps its space without quotes.
    EXPECT_EQ(registry_query_argv("orvan", "Orvan-scada"),
              (std::vector<std::string>{"reg", "query", "HKCU\\Software\\orvan\\Orvan-scada", "/v",
                                        "Installer Language"}));
}

// Mimics a successful reply, with the value's data as the last token before the closing blank
// lines.
std::string reg_line(std::string_view data) {
    return "\r\nHKEY_CURRENT_USER\\Software\\orvan\\Orvan-scada\r\n    Installer Language    "
           "REG_SZ    " +
           std::string(data) + "\r\n\r\n";
}

struct LookupCase {
    const char* name;
    std::vector<std::optional<std::string>> outputs;  // per candidate; nullopt: cannot start
    std::string language;
    // Expected number of queries; fewer than the outputs means that the lookup stopped early.
    std::size_t runs;
};

class InstallerLanguageLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(InstallerLanguageLookup, TriesCandidatesInOrder) {
    const LookupCase& c = GetParam();
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
        // Candidates are named m0, m1 and so on, so the recorded arguments show which one was
        // asked.
        candidates.push_back(std::string("m").append(std::to_string(i)));
    }
    std::vector<std::vector<std::string>> calls;
    const CaptureOutput run = [&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        // The nth call gets the nth output; a call beyond the list makes at() throw and the test
        // fail.
        return c.outputs.at(calls.size() - 1);
    };
    EXPECT_EQ(installer_language_from(candidates, "Orvan-scada", run), c.language);
    ASSERT_EQ(calls.size(), c.runs);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i],
                  registry_query_argv(std::string("m").append(std::to_string(i)), "Orvan-scada"));
    }
}

// A token that parses as a number ends the lookup even when its language has no mapping: German
// 1031 gives an empty string and the 1065 behind it is never asked for. A failed start, output
// without a token, or a token that does not parse moves on to the next candidate.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerLanguageLookup,
    testing::Values(
        LookupCase{"persian", {reg_line("1065")}, "fa", 1},
        LookupCase{"english", {reg_line("1033")}, "en", 1},
        LookupCase{"arabic", {reg_line("1025")}, "ar", 1},
        LookupCase{"plus_sign", {reg_line("+1065")}, "fa", 1},
        LookupCase{"german_ends_lookup", {reg_line("1031"), reg_line("1065")}, "", 1},
        LookupCase{"negative_tries_next", {reg_line("-1065"), reg_line("1033")}, "en", 2},
        LookupCase{"hex_tries_next", {reg_line("0x0429"), reg_line("1025")}, "ar", 2},
        LookupCase{"error_only_tries_next", {std::string(""), reg_line("1065")}, "fa", 2},
        LookupCase{"cannot_start_tries_next", {std::nullopt, reg_line("1065")}, "fa", 2},
        LookupCase{"none_left", {std::string(" \r\n"), std::nullopt}, "", 2},
        LookupCase{"no_candidates", {}, "", 0},
        LookupCase{"bad_utf8_in_token",
                   {reg_line("10\xff"
                             "65")},
                   "",
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvan
