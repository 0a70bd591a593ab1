// The URL API getters and origin on parsed URLs.
#include <string>

#include "case_name.hpp"
#include "url_case.hpp"

namespace url_test {
namespace {

struct GetterCase {
    const char* input;
    const char* base;
    const char* href;
    const char* origin;
    const char* protocol;
    const char* username;
    const char* password;
    const char* host;
    const char* hostname;
    const char* port;
    const char* pathname;
    const char* search;
    const char* hash;
};

std::ostream& operator<<(std::ostream& out, const GetterCase& c) {
    return out << "input=\"" << c.input << "\"";
}

class UrlGetters : public ::testing::TestWithParam<GetterCase> {};

TEST_P(UrlGetters, MatchTheUrlApi) {
    const GetterCase& c = GetParam();
    std::optional<support::Url> base;
    if (c.base != nullptr) {
        base = support::parse_url(c.base);
        ASSERT_TRUE(base.has_value());
    }
    const auto url = support::parse_url(c.input, base ? &*base : nullptr);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->origin(), c.origin);
    EXPECT_EQ(url->protocol(), c.protocol);
    EXPECT_EQ(url->username(), c.username);
    EXPECT_EQ(url->password(), c.password);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->hostname(), c.hostname);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->pathname(), c.pathname);
    EXPECT_EQ(url->search(), c.search);
    EXPECT_EQ(url->hash(), c.hash);
}

INSTANTIATE_TEST_SUITE_P(
    Components, UrlGetters,
    ::testing::Values(
        GetterCase{
            "https://User:Pa%20ss@Panel.Example.COM:8443/app/scada?standalone=1&sv=1#top", nullptr,
            "https://User:Pa%20ss@panel.example.com:8443/app/scada?standalone=1&sv=1#top",
            "https://panel.example.com:8443", "https:", "User", "Pa%20ss", "panel.example.com:8443",
            "panel.example.com", "8443", "/app/scada", "?standalone=1&sv=1", "#top"},
        GetterCase{"http://h/?#", nullptr, "http://h/?#", "http://h", "http:", "", "", "h", "h", "",
                   "/", "", ""},
        GetterCase{"http://[::1]:80/", nullptr, "http://[::1]/", "http://[::1]", "http:", "", "",
                   "[::1]", "[::1]", "", "/", "", ""},
        GetterCase{"mailto:someone@example.com?subject=x", nullptr,
                   "mailto:someone@example.com?subject=x", "null", "mailto:", "", "", "", "", "",
                   "someone@example.com", "?subject=x", ""},
        GetterCase{"file:///C:/dir/file.txt", nullptr, "file:///C:/dir/file.txt", "null",
                   "file:", "", "", "", "", "", "/C:/dir/file.txt", "", ""},
        GetterCase{"sc://u@h:1/p?q#f", nullptr, "sc://u@h:1/p?q#f", "null", "sc:", "u", "", "h:1",
                   "h", "1", "/p", "?q", "#f"},
        GetterCase{"sc:", nullptr, "sc:", "null", "sc:", "", "", "", "", "", "", "", ""},
        GetterCase{"non-spec:/.//p", nullptr, "non-spec:/.//p", "null", "non-spec:", "", "", "", "",
                   "", "//p", "", ""},
        GetterCase{"ws://x:81/", nullptr, "ws://x:81/", "ws://x:81", "ws:", "", "", "x:81", "x",
                   "81", "/", "", ""},
        GetterCase{"../x?y", "ftp://h:21/a/b/c", "ftp://h/a/x?y", "ftp://h", "ftp:", "", "", "h",
                   "h", "", "/a/x", "?y", ""}),
    case_name::numbered_by(&GetterCase::input, &GetterCase::base));

struct OriginCase {
    const char* input;
    const char* origin;
};

class UrlOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(UrlOrigin, Serialises) {
    const auto url = support::parse_url(GetParam().input);
    ASSERT_TRUE(url.has_value()) << GetParam().input;
    EXPECT_EQ(url->origin(), GetParam().origin) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, UrlOrigin,
    ::testing::Values(OriginCase{"https://example.com:443/x", "https://example.com"},
                      OriginCase{"https://example.com:444/x", "https://example.com:444"},
                      OriginCase{"wss://h", "wss://h"},
                      OriginCase{"blob:https://example.com:443/uuid", "https://example.com"},
                      OriginCase{"blob:http://h:8080/uuid", "http://h:8080"},
                      OriginCase{"blob:ftp://h/x", "null"}, OriginCase{"blob:file:///x", "null"},
                      OriginCase{"blob:d3958f5c-0777-0845-9dcf-2cb28783acaf", "null"},
                      OriginCase{"blob:blob:https://example.org/", "null"},
                      OriginCase{"file:///etc/passwd", "null"},
                      OriginCase{"data:text/plain,x", "null"}, OriginCase{"javascript:1", "null"}),
    case_name::numbered_by(&OriginCase::input));

TEST(UrlAccessors, ViewsAndFlags) {
    const auto url = support::parse_url("https://u:p@h.example:8443/a/b?q=1#frag");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_TRUE(url->is_special());
    EXPECT_TRUE(url->has_host());
    EXPECT_TRUE(url->has_credentials());
    EXPECT_FALSE(url->has_opaque_path());
    EXPECT_EQ(url->host_view(), "h.example");
    EXPECT_EQ(url->path_view(), "/a/b");
    EXPECT_EQ(url->query_view(), "q=1");
    EXPECT_EQ(url->fragment_view(), "frag");
    EXPECT_EQ(url->port_number(), 8443);

    const auto opaque = support::parse_url("mailto:x");
    ASSERT_TRUE(opaque.has_value());
    EXPECT_TRUE(opaque->has_opaque_path());
    EXPECT_FALSE(opaque->has_host());
    EXPECT_FALSE(opaque->has_query());
    EXPECT_FALSE(opaque->port_number().has_value());

    // An empty query or fragment is present, though its getter is empty.
    const auto empty_parts = support::parse_url("http://h/?#");
    ASSERT_TRUE(empty_parts.has_value());
    EXPECT_TRUE(empty_parts->has_query());
    EXPECT_TRUE(empty_parts->has_fragment());
}

TEST(UrlAccessors, EqualityIsBySerialisation) {
    EXPECT_EQ(*support::parse_url("HTTP://EXAMPLE.com:80/a/./b"),
              *support::parse_url("http://example.com/a/b"));
    EXPECT_FALSE(*support::parse_url("http://example.com/a") ==
                 *support::parse_url("http://example.com/a?"));
}

}  // namespace
}  // namespace url_test
