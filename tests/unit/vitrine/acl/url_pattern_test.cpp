/*
 * Checks the URL patterns that say which remote pages may call: compiling splits a pattern into
 * components, fills in those left out, and matching compares them with a parsed URL. One table
 * covers matches and near misses, mostly of scheme, host and port. Two further tests pin the
 * defaults themselves and the texts that must not compile.
 */
#include "vitrine/acl/url_pattern.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace vitrine::acl {
namespace {

struct UrlCase {
    const char* pattern;
    const char* url;
    bool matches;
};

class UrlPatternMatch : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlPatternMatch, Matches) {
    const auto& c = GetParam();
    auto pattern = UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << pattern.error();
    // The URL is parsed before matching, so the pattern sees its normal form: the host in lower
    // case, a default port dropped, and "127.1" written as 127.0.0.1.
    auto url = support::parse_url(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(pattern->matches(*url), c.matches) << c.pattern << " vs " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Origins, UrlPatternMatch,
    testing::Values(UrlCase{"https://app.example.com", "https://app.example.com/", true},
                    UrlCase{"https://app.example.com", "https://app.example.com/x/y?q=1#f", true},
                    UrlCase{"https://app.example.com", "https://APP.Example.com/", true},
                    UrlCase{"https://app.example.com", "https://app.example.com:443/", true},
                    UrlCase{"https://app.example.com", "https://app.example.com:8443/", false},
                    UrlCase{"https://app.example.com", "http://app.example.com/", false},
                    UrlCase{"https://app.example.com", "https://user:pw@app.example.com/", true},
                    UrlCase{"https://app.example.com", "https://app.example.com.evil.net/", false},
                    UrlCase{"https://app.example.com", "https://xapp.example.com/", false},
                    UrlCase{"https://*.example.com", "https://a.example.com/", true},
                    UrlCase{"https://*.example.com", "https://a.b.example.com/p", true},
                    UrlCase{"https://*.example.com", "https://example.com/", false},
                    UrlCase{"https://*.example.com", "https://badexample.com/", false},
                    UrlCase{"https://*.example.com", "https://a.example.com:444/", false},
                    UrlCase{"https://*.example.com", "https://a.example.com.evil.net/", false},
                    UrlCase{"https://localhost:48443", "https://localhost:48443/app", true},
                    UrlCase{"https://localhost:48443", "https://localhost/app", false},
                    UrlCase{"https://localhost:443", "https://localhost/", true},
                    UrlCase{"https://*", "https://anything.at.all:1/", false},
                    UrlCase{"https://*:*", "https://anything.at.all:1/", true},
                    UrlCase{"*://x.example", "wss://x.example/", true},
                    UrlCase{"https://x.example/app/*", "https://x.example/app/scada", true},
                    UrlCase{"https://x.example/app/*", "https://x.example/other", false},
                    UrlCase{"https://x.example/", "https://x.example/deep/path", true},
                    UrlCase{"https://x.example?a=1", "https://x.example/?a=1", true},
                    UrlCase{"https://x.example?a=1", "https://x.example/?a=2", false},
                    UrlCase{"https://x.example#top", "https://x.example/#top", true},
                    UrlCase{"https://x.example#top", "https://x.example/", false},
                    UrlCase{"https://[::1]", "https://[0:0::1]/", true},
                    UrlCase{"https://127.0.0.1", "https://127.1/", true}),
    case_name::numbered_by(&UrlCase::pattern, &UrlCase::url));

// Unlike the other left-out parts, which become "*", the port becomes an empty string; a star
// there would open every port of the host. The host is lowered to match parsed URLs, while text()
// keeps the spelling that was compiled.
TEST(UrlPatternCompile, LeftOutComponentsTakeTheirDefaults) {
    auto pattern = UrlPattern::compile("https://App.Example.com");
    ASSERT_TRUE(pattern) << pattern.error();
    const auto& c = pattern->components();
    EXPECT_EQ(c.protocol, "https");
    EXPECT_EQ(c.username, "*");
    EXPECT_EQ(c.password, "*");
    EXPECT_EQ(c.hostname, "app.example.com");
    EXPECT_EQ(c.port, "");
    EXPECT_EQ(c.pathname, "*");
    EXPECT_EQ(c.search, "*");
    EXPECT_EQ(c.hash, "*");
    EXPECT_EQ(pattern->text(), "https://App.Example.com");
}

// The list holds texts without a usable scheme, group, brace and escape syntax, the modifiers "*?"
// and "+", bad ports such as 99999, which is above 65535, hosts with spaces or an open bracket,
// dot segments in the path and a second "@". Refusing them at compile time keeps a rule from
// silently meaning something else.
TEST(UrlPatternCompile, RefusesWhatItCannotCompile) {
    for (const char* text :
         {"app.example.com", "", "//app.example.com", "https://:name.example",
          "https://(a|b).example", "https://{a,b}.example", "https://a\\.example",
          "https://x.example/*?", "https://x.example/a+", "https://x.example:99999",
          "https://x.example:8a", "https://ex ample.com", "https://*.ex ample.com",
          "https://x.example/a/../b", "https://[::1", "1https://x.example",
          "https://a@b@c.example"}) {
        auto pattern = UrlPattern::compile(text);
        // A non-fatal check, so one text that compiles does not hide the results of the rest.
        EXPECT_FALSE(pattern) << "compiled: " << text;
    }
}

}  // namespace
}  // namespace vitrine::acl
