/*
 * Checks the access decision for a single call: a command key, a window label, a webview label and
 * the page's origin are held against a resolved table. Most cases run through one parameterised
 * test over a shared read-only table, and compare the exact refusal text. The last two tests build
 * their own tables to cover denied entries and an empty table.
 */
#include "vitrine/acl/decision.hpp"

#include <gtest/gtest.h>

#include "support/url.hpp"
#include "vitrine/acl/capability.hpp"

namespace vitrine::acl {
namespace {

ResolvedAccessTable small_table() {
    CallerPatterns callers{.windows = {"main", "battle-*"},
                           .webviews = {"helper-view"},
                           .local = true,
                           .remote_urls = {"https://app.example.com", "https://*.example.com"}};
    auto table = allow_commands({"do_thing", "plugin:window|title"}, callers);
    EXPECT_TRUE(table) << table.error();
    return std::move(*table);
}

struct DecisionCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and free of
    // spaces and punctuation other than underscores.
    const char* name;
    const char* command;
    const char* window;
    const char* webview;
    bool local;
    const char* url;
    bool allowed;
};

class Decision : public testing::TestWithParam<DecisionCase> {
  protected:
    static const ResolvedAccessTable& table() {
        // Built on first use and then shared by the cases that run in the same process; it is
        // const so that no case can change what a later one sees.
        static const ResolvedAccessTable t = small_table();
        return t;
    }
};

TEST_P(Decision, AllowsOrRefusesWithTheCommandName) {
    const auto& c = GetParam();
    const CallSite call{c.command, c.window, c.webview, {c.local, c.url}};
    const auto refusal = decide(table(), call);
    // A caller that parsed the page URL itself gets the same answer.
    const auto parsed = support::parse_url(c.url);
    // For text that does not parse, such as "not a url", a null pointer is passed, and the answer
    // must still equal the one decide reaches from the text alone.
    EXPECT_EQ(decide(table(), call, parsed ? &*parsed : nullptr), refusal);
    if (c.allowed) {
        EXPECT_FALSE(refusal) << *refusal;
    } else {
        // The refusal is dereferenced on the next line, so its absence must end the test first.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal, std::string("Command ") + c.command + " not allowed by ACL");
    }
}

// One matching label is enough: "webview_label" has the unlisted window "other" but passes through
// "helper-view", while "window_label" fails since "game" matches neither list. Among the URLs,
// "a.b.example.com" fits "*.example.com", but "example.com" has nothing before the dot and is
// refused. A local caller passes whatever its URL says.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decision,
    testing::Values(
        DecisionCase{"remote_main", "do_thing", "main", "main", false, "https://app.example.com/p",
                     true},
        DecisionCase{"framework_key", "plugin:window|title", "main", "main", false,
                     "https://app.example.com/", true},
        DecisionCase{"local_page", "do_thing", "main", "main", true, "", true},
        DecisionCase{"local_ignores_url", "do_thing", "main", "main", true, "http://evil.net/",
                     true},
        DecisionCase{"subdomain", "do_thing", "battle-2", "x", false, "https://a.b.example.com/",
                     true},
        DecisionCase{"webview_label", "do_thing", "other", "helper-view", false,
                     "https://app.example.com/", true},
        DecisionCase{"unknown_key", "do_other", "main", "main", false, "https://app.example.com/",
                     false},
        DecisionCase{"case_variant", "Do_Thing", "main", "main", false, "https://app.example.com/",
                     false},
        DecisionCase{"prefixed_own", "plugin:app|do_thing", "main", "main", false,
                     "https://app.example.com/", false},
        DecisionCase{"window_label", "do_thing", "game", "game", false, "https://app.example.com/",
                     false},
        DecisionCase{"foreign_host", "do_thing", "main", "main", false, "https://evil.net/", false},
        DecisionCase{"bare_domain", "do_thing", "main", "main", false, "https://example.com/",
                     false},
        DecisionCase{"plain_http", "do_thing", "main", "main", false, "http://app.example.com/",
                     false},
        DecisionCase{"port", "do_thing", "main", "main", false, "https://app.example.com:8443/",
                     false},
        DecisionCase{"unparsable_url", "do_thing", "main", "main", false, "not a url", false},
        DecisionCase{"empty_url", "do_thing", "main", "main", false, "", false},
        DecisionCase{"about_blank", "do_thing", "main", "main", false, "about:blank", false}),
    [](const testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

TEST(DecisionDenied, ADeniedEntryWinsOverAnAllowedOne) {
    auto table = small_table();
    auto denied = compile_entries({.windows = {"battle-*"}, .local = true});
    ASSERT_TRUE(denied);
    // The allowed entries for do_thing stay in place, so "battle-1" now matches both lists and
    // must be refused, while "main" matches only the allowed one.
    table.denied_commands["do_thing"] = std::move(*denied);
    EXPECT_TRUE(decide(table, {"do_thing", "battle-1", "", {true, ""}}));
    EXPECT_FALSE(decide(table, {"do_thing", "main", "", {true, ""}}));
}

TEST(DecisionEmpty, AnEmptyTableRefusesEverything) {
    // Even a local caller gets nothing from a table without entries: refusal is the default, not
    // the result of a rule.
    const ResolvedAccessTable table;
    EXPECT_EQ(decide(table, {"x", "main", "main", {true, ""}}), "Command x not allowed by ACL");
}

}  // namespace
}  // namespace vitrine::acl
