// Whole-URL parsing by area: each table gives input, base and the expected
// serialisation, failures included.
#include "case_name.hpp"
#include "url_case.hpp"

namespace url_test {
namespace {

class UrlParse : public ::testing::TestWithParam<HrefCase> {};
TEST_P(UrlParse, Serialises) {
    expect_href(GetParam());
}

constexpr const char* kHttpBase = "http://example.org/foo/bar";
constexpr const char* kFail = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Trimming, UrlParse,
    ::testing::Values(
        HrefCase{"  http://example.com/  ", nullptr, "http://example.com/"},
        HrefCase{"\x01\x1f http://example.com/\x1f \x7f", nullptr, "http://example.com/%1F%20%7F"},
        HrefCase{"\t\nhttp://example.com/\r\n", nullptr, "http://example.com/"},
        HrefCase{
            "h\tt\nt\rp://h\to\ns\rt:9\t0\n0\r/\ts\nt\re\tp\n/\rp\ta\nt\th?q\tu\ne\rry#f\tr\na\rg",
            nullptr, "http://host:900/step/path?query#frag"},
        HrefCase{"http://example\t.\norg", kHttpBase, "http://example.org/"},
        HrefCase{"   \t", kHttpBase, "http://example.org/foo/bar"},
        HrefCase{"", kHttpBase, "http://example.org/foo/bar"}, HrefCase{"", nullptr, kFail},
        // Bytes that are not UTF-8 are read as U+FFFD.
        HrefCase{"http://example.com/\xff", nullptr, "http://example.com/%EF%BF%BD"},
        HrefCase{"http://example.com/\xe2\x82", nullptr, "http://example.com/%EF%BF%BD"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    SpecialSchemes, UrlParse,
    ::testing::Values(
        HrefCase{"HTTPS://Example.COM", nullptr, "https://example.com/"},
        HrefCase{"http:example.com/", nullptr, "http://example.com/"},
        HrefCase{"http:/example.com/", nullptr, "http://example.com/"},
        HrefCase{"http:////example.com/", nullptr, "http://example.com/"},
        HrefCase{"ws://example.com", nullptr, "ws://example.com/"},
        HrefCase{"wss://example.com/a", nullptr, "wss://example.com/a"},
        HrefCase{"ftp://example.com/a", nullptr, "ftp://example.com/a"},
        HrefCase{"http:foo.com", kHttpBase, "http://example.org/foo/foo.com"},
        HrefCase{"http://", nullptr, kFail}, HrefCase{"http:", nullptr, kFail},
        HrefCase{"http:", kHttpBase, "http://example.org/foo/bar"},
        HrefCase{"https:", kHttpBase, kFail}, HrefCase{"http://user@/x", nullptr, kFail},
        HrefCase{"http:/:@/www.example.com", nullptr, kFail},
        HrefCase{"1http://x/", nullptr, kFail}, HrefCase{"a+b-c.d:x", nullptr, "a+b-c.d:x"},
        HrefCase{"http://example.com/foo\\bar", nullptr, "http://example.com/foo/bar"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    NonSpecialAndOpaquePaths, UrlParse,
    ::testing::Values(
        HrefCase{"mailto:Someone@Example.com", nullptr, "mailto:Someone@Example.com"},
        HrefCase{"data:text/html,<b>x y</b>", nullptr, "data:text/html,<b>x y</b>"},
        HrefCase{"sc:\x01\x7f\xc3\xa9", nullptr, "sc:%01%7F%C3%A9"},
        HrefCase{"javascript:alert(1)", nullptr, "javascript:alert(1)"},
        // A space right before the query or fragment is encoded; others stay.
        HrefCase{"sc:a b ?q", nullptr, "sc:a b%20?q"},
        HrefCase{"sc:a b #f", nullptr, "sc:a b%20#f"}, HrefCase{"sc:a  ", nullptr, "sc:a"},
        HrefCase{"sc://host/path", nullptr, "sc://host/path"},
        HrefCase{"sc://Host:80/", nullptr, "sc://Host:80/"}, HrefCase{"sc://", nullptr, "sc://"},
        HrefCase{"sc:///x", nullptr, "sc:///x"}, HrefCase{"sc:/x", nullptr, "sc:/x"},
        HrefCase{"sc:\\../", nullptr, "sc:\\../"}, HrefCase{"sc://h\\x/", nullptr, kFail},
        HrefCase{"foo://///////", nullptr, "foo://///////"},
        HrefCase{"non-spec:/.//", nullptr, "non-spec:/.//"},
        HrefCase{"non-spec:/..//path", nullptr, "non-spec:/.//path"},
        HrefCase{"non-spec:/a/..//path", nullptr, "non-spec:/.//path"},
        HrefCase{"/.//path", "non-spec:/p", "non-spec:/.//path"},
        HrefCase{"..//path", "non-spec:/p", "non-spec:/.//path"},
        HrefCase{"sc://h/a\\b", nullptr, "sc://h/a\\b"}, HrefCase{"x", "sc:opaque", kFail},
        HrefCase{"#frag", "sc:opaque?q", "sc:opaque?q#frag"},
        HrefCase{"about:blank", nullptr, "about:blank"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(Backslashes, UrlParse,
                         ::testing::Values(HrefCase{"http:\\\\www.google.com\\foo", nullptr,
                                                    "http://www.google.com/foo"},
                                           HrefCase{"\\x", kHttpBase, "http://example.org/x"},
                                           HrefCase{"\\\\x\\hello", kHttpBase, "http://x/hello"},
                                           HrefCase{"http://a:b@c\\", nullptr, "http://a:b@c/"},
                                           HrefCase{"ws://a@b\\c", nullptr, "ws://a@b/c"},
                                           HrefCase{"http://example.com/\\\\foo", nullptr,
                                                    "http://example.com///foo"}),
                         case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    Userinfo, UrlParse,
    ::testing::Values(HrefCase{"http://user:pass@host/", nullptr, "http://user:pass@host/"},
                      HrefCase{"http://user:@host/", nullptr, "http://user@host/"},
                      HrefCase{"http://:pass@host/", nullptr, "http://:pass@host/"},
                      HrefCase{"http://:@host/", nullptr, "http://host/"},
                      HrefCase{"http://@host/", nullptr, "http://host/"},
                      HrefCase{"http://a:b:c@host/", nullptr, "http://a:b%3Ac@host/"},
                      HrefCase{"http://a@b@host/", nullptr, "http://a%40b@host/"},
                      HrefCase{"http://a:b@c@host/", nullptr, "http://a:b%40c@host/"},
                      HrefCase{"http://&a:foo(b]c@d:2/", nullptr, "http://&a:foo(b%5Dc@d:2/"},
                      HrefCase{"http://u s\"<>`#?{}/;=[\\]^|er@host/", nullptr, kFail},
                      HrefCase{"http://u s\"<>`{}/;=[]^|er@host/", nullptr, kFail},
                      HrefCase{"http://u s\"<>`{};=[]^|er:p@host/", nullptr,
                               "http://u%20s%22%3C%3E%60%7B%7D%3B%3D%5B%5D%5E%7Cer:p@host/"},
                      HrefCase{"http://\xc3\xa9:\xc3\xa9@host/", nullptr,
                               "http://%C3%A9:%C3%A9@host/"},
                      HrefCase{"http://%41:%zz@host/", nullptr, "http://%41:%zz@host/"},
                      HrefCase{"http://user@", nullptr, kFail},
                      HrefCase{"sc://user@/", nullptr, kFail},
                      HrefCase{"sc://user:pw@h/", nullptr, "sc://user:pw@h/"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    Ports, UrlParse,
    ::testing::Values(
        HrefCase{"http://f:80/c", nullptr, "http://f/c"},
        HrefCase{"http://f:0/c", nullptr, "http://f:0/c"},
        HrefCase{"http://f:00000000000000000000080/c", nullptr, "http://f/c"},
        HrefCase{"http://f:/c", nullptr, "http://f/c"},
        HrefCase{"http://f:65535/c", nullptr, "http://f:65535/c"},
        HrefCase{"http://f:65536/c", nullptr, kFail},
        HrefCase{"http://f:999999999999999999999/c", nullptr, kFail},
        HrefCase{"http://f:b/c", nullptr, kFail}, HrefCase{"http://f: 21/c", nullptr, kFail},
        HrefCase{"http://f:-80/c", nullptr, kFail},
        HrefCase{"https://f:443/", nullptr, "https://f/"},
        HrefCase{"https://f:80/", nullptr, "https://f:80/"},
        HrefCase{"ws://f:80/", nullptr, "ws://f/"}, HrefCase{"wss://f:443/", nullptr, "wss://f/"},
        HrefCase{"ftp://f:21/", nullptr, "ftp://f/"}, HrefCase{"sc://f:80/", nullptr, "sc://f:80/"},
        HrefCase{"sc://f:/", nullptr, "sc://f/"}, HrefCase{"sc://:12/", nullptr, kFail},
        HrefCase{"file://f:80/", nullptr, kFail},
        HrefCase{"http://[::1]:8080/", nullptr, "http://[::1]:8080/"},
        HrefCase{"http://[1::2]:3:4", nullptr, kFail},
        HrefCase{"http://f:21?x", nullptr, "http://f:21/?x"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    DotSegments, UrlParse,
    ::testing::Values(
        HrefCase{"http://example.com/././foo", nullptr, "http://example.com/foo"},
        HrefCase{"http://example.com/./.foo", nullptr, "http://example.com/.foo"},
        HrefCase{"http://example.com/foo/.", nullptr, "http://example.com/foo/"},
        HrefCase{"http://example.com/foo/./", nullptr, "http://example.com/foo/"},
        HrefCase{"http://example.com/foo/bar/..", nullptr, "http://example.com/foo/"},
        HrefCase{"http://example.com/foo/bar/../", nullptr, "http://example.com/foo/"},
        HrefCase{"http://example.com/foo/..bar", nullptr, "http://example.com/foo/..bar"},
        HrefCase{"http://example.com/foo/bar/../ton/../../a", nullptr, "http://example.com/a"},
        HrefCase{"http://example.com/foo/../../..", nullptr, "http://example.com/"},
        HrefCase{"http://example.com/foo/%2e", nullptr, "http://example.com/foo/"},
        HrefCase{"http://example.com/foo/%2e%2", nullptr, "http://example.com/foo/%2e%2"},
        HrefCase{"http://example.com/foo/%2e./%2e%2e/.%2e/%2e.bar", nullptr,
                 "http://example.com/%2e.bar"},
        HrefCase{"http://example.com/foo/%2E%2E/x", nullptr, "http://example.com/x"},
        HrefCase{"http://example.com////../..", nullptr, "http://example.com//"},
        HrefCase{"http://example.com/foo/bar//..", nullptr, "http://example.com/foo/bar/"},
        HrefCase{"http://example.com/a/..?q", nullptr, "http://example.com/?q"},
        HrefCase{"http://example.com/a/.#f", nullptr, "http://example.com/a/#f"},
        HrefCase{"sc://h/a/../b", nullptr, "sc://h/b"}, HrefCase{"sc://h/..", nullptr, "sc://h/"},
        HrefCase{"sc:/a/./b/../c", nullptr, "sc:/a/c"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    FileUrls, UrlParse,
    ::testing::Values(
        HrefCase{"file:///C:/a/b", nullptr, "file:///C:/a/b"},
        HrefCase{"file:///C|/a", nullptr, "file:///C:/a"},
        HrefCase{"file:c:\\foo\\bar.html", "file:///tmp/mock/path", "file:///c:/foo/bar.html"},
        HrefCase{"  File:c|////foo\\bar.html", "file:///tmp/mock/path",
                 "file:///c:////foo/bar.html"},
        HrefCase{"C|/foo/bar", "file:///tmp/mock/path", "file:///C:/foo/bar"},
        HrefCase{"/C|\\foo\\bar", "file:///tmp/mock/path", "file:///C:/foo/bar"},
        HrefCase{"//C|/foo/bar", "file:///tmp/mock/path", "file:///C:/foo/bar"},
        HrefCase{"file://C|/a", nullptr, "file:///C:/a"},
        HrefCase{"file:///C:/../..", nullptr, "file:///C:/"},
        HrefCase{"..", "file:///C:/", "file:///C:/"}, HrefCase{"..", "file:///ab:/", "file:///"},
        HrefCase{"/", "file:///C:/a/b", "file:///C:/"},
        HrefCase{"/", "file://h/C:/a/b", "file://h/C:/"},
        HrefCase{"/", "file://h/a/b", "file://h/"}, HrefCase{"/x", "file:///C:?q", "file:///C:/x"},
        HrefCase{"//d:", "file:///C:/a/b", "file:///d:"},
        HrefCase{"//d:/..", "file:///C:/a/b", "file:///d:/"},
        HrefCase{"C|", "file://host/dir/file", "file://host/C:"},
        HrefCase{"C|a", "file://host/dir/file", "file://host/dir/C|a"},
        HrefCase{"/c:/foo/bar", "file://host/path", "file://host/c:/foo/bar"},
        HrefCase{"file://localhost/test", nullptr, "file:///test"},
        HrefCase{"file://LOCALHOST/test", nullptr, "file:///test"},
        HrefCase{"file://server/share", nullptr, "file://server/share"},
        HrefCase{"\\\\server\\file", "file:///tmp/mock/path", "file://server/file"},
        HrefCase{"file:", nullptr, "file:///"}, HrefCase{"file:?q", nullptr, "file:///?q"},
        HrefCase{"file:", "file:///test?test#test", "file:///test?test"},
        HrefCase{"?x", "file:///test?test#test", "file:///test?x"},
        HrefCase{"test", "file:///tmp/mock/path", "file:///tmp/mock/test"},
        HrefCase{"file:///./Y:", nullptr, "file:///Y:"},
        HrefCase{"file://localhost//a//../..//foo", nullptr, "file://///foo"},
        HrefCase{"file:.//p", nullptr, "file:////p"}, HrefCase{"file://%43%7C", nullptr, kFail},
        HrefCase{"file://example.net/C:/", nullptr, "file://example.net/C:/"},
        HrefCase{"file://[1::8]/C:/", nullptr, "file://[1::8]/C:/"},
        HrefCase{"file://xn--/p", nullptr, kFail}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    PercentEncodeSets, UrlParse,
    ::testing::Values(
        // Path: C0, space, " # < > ? ^ ` { } and everything above 0x7E.
        HrefCase{"http://h/ \"<>`{}^|", nullptr, "http://h/%20%22%3C%3E%60%7B%7D%5E|"},
        HrefCase{"http://h/a%2fb%zz%", nullptr, "http://h/a%2fb%zz%"},
        HrefCase{"http://h/\xe4\xbd\xa0", nullptr, "http://h/%E4%BD%A0"},
        HrefCase{"http://h/\x7f", nullptr, "http://h/%7F"},
        // Query: special URLs also encode the apostrophe.
        HrefCase{"http://h/?a b\"<>'`{}^", nullptr, "http://h/?a%20b%22%3C%3E%27`{}^"},
        HrefCase{"sc://h/?a b\"<>'`", nullptr, "sc://h/?a%20b%22%3C%3E'`"},
        HrefCase{"http://h/??#?", nullptr, "http://h/??#?"},
        // Fragment: C0, space, " < > `.
        HrefCase{"http://h/#a b\"<>`'{}#", nullptr, "http://h/#a%20b%22%3C%3E%60'{}#"},
        HrefCase{"http://h/#\xce\xb2", nullptr, "http://h/#%CE%B2"},
        HrefCase{"http://h/# \xc2\xbb", nullptr, "http://h/#%20%C2%BB"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

INSTANTIATE_TEST_SUITE_P(
    RelativeResolution, UrlParse,
    ::testing::Values(
        HrefCase{"a", "http://example.com/b/c", "http://example.com/b/a"},
        HrefCase{"./a", "http://example.com/b/c", "http://example.com/b/a"},
        HrefCase{"../a", "http://example.com/b/c", "http://example.com/a"},
        HrefCase{"../../../a", "http://example.com/b/c", "http://example.com/a"},
        HrefCase{"/a", "http://example.com/b/c?q#f", "http://example.com/a"},
        HrefCase{"?x", "http://example.com/b/c?q#f", "http://example.com/b/c?x"},
        HrefCase{"#x", "http://example.com/b/c?q#f", "http://example.com/b/c?q#x"},
        HrefCase{"//other/x", "http://example.com/b/c", "http://other/x"},
        HrefCase{"\\\\other\\x", "http://example.com/b/c", "http://other/x"},
        HrefCase{"https://other/", "http://example.com/", "https://other/"},
        HrefCase{"http:x", "http://example.com/b/c", "http://example.com/b/x"},
        HrefCase{"https:x", "http://example.com/b/c", "https://x/"},
        HrefCase{"/x", "http://u:p@example.com:8080/b", "http://u:p@example.com:8080/x"},
        HrefCase{"?y#z", "http://u:p@example.com:8080/b?q#f", "http://u:p@example.com:8080/b?y#z"},
        HrefCase{"x", "http://[::1]/", "http://[::1]/x"}, HrefCase{"x", "sc:/.//p/q", "sc:/.//p/x"},
        HrefCase{":23", kHttpBase, "http://example.org/foo/:23"},
        HrefCase{"::", kHttpBase, "http://example.org/foo/::"},
        HrefCase{"[61:24:74]:98", kHttpBase, "http://example.org/foo/[61:24:74]:98"},
        HrefCase{"i", "sc:/pa/pa", "sc:/pa/i"}, HrefCase{"../i", "sc://ho/pa", "sc://ho/i"},
        HrefCase{"/i", "sc:///pa/pa", "sc:///i"}, HrefCase{"?i", "sc:sd", kFail},
        HrefCase{"#i", "sc:sd", "sc:sd#i"}, HrefCase{"..", "sc://h/p", "sc://h/"},
        HrefCase{"x", "about:blank", kFail}, HrefCase{"x", nullptr, kFail},
        HrefCase{"ssh://example.com/foo/bar.git", "http://example.org/",
                 "ssh://example.com/foo/bar.git"}),
    case_name::numbered_by(&HrefCase::input, &HrefCase::base));

}  // namespace
}  // namespace url_test
