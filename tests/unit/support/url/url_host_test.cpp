// Host parsing: IPv4 forms, IPv6 compression, domains through UTS #46, opaque
// hosts, and url_host() with its kinds.
#include <string>

#include "case_name.hpp"
#include "url_case.hpp"

namespace url_test {
namespace {

using support::HostKind;

// The URL to parse, the serialised host expected (nullptr: the parse fails)
// and the kind of host.
struct HostCase {
    const char* input;
    const char* host;
    HostKind kind;
};

std::ostream& operator<<(std::ostream& out, const HostCase& c) {
    return out << "input=\"" << c.input << "\"";
}

class UrlHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(UrlHost, Normalises) {
    const HostCase& c = GetParam();
    const auto url = support::parse_url(c.input);
    if (c.host == nullptr) {
        EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
        return;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(support::url_host(*url), c.host);
    EXPECT_EQ(url->hostname(), c.host);
    EXPECT_EQ(url->host_kind(), c.kind);
    const auto again = support::parse_url(url->href());
    ASSERT_TRUE(again.has_value()) << url->href();
    EXPECT_EQ(support::url_host(*again), c.host);
}

constexpr HostKind kV4 = HostKind::Ipv4;
constexpr HostKind kV6 = HostKind::Ipv6;
constexpr HostKind kDomain = HostKind::Domain;
constexpr HostKind kOpaque = HostKind::Opaque;
constexpr HostKind kNone = HostKind::None;

INSTANTIATE_TEST_SUITE_P(
    Ipv4, UrlHost,
    ::testing::Values(
        HostCase{"http://192.168.0.1/", "192.168.0.1", kV4},
        HostCase{"http://0x7f.1/", "127.0.0.1", kV4},
        HostCase{"http://0300.0250.0.1/", "192.168.0.1", kV4},
        HostCase{"http://3232235521/", "192.168.0.1", kV4},
        HostCase{"http://192.0x00A80001/", "192.168.0.1", kV4},
        HostCase{"http://127.1/", "127.0.0.1", kV4}, HostCase{"http://127.0.1/", "127.0.0.1", kV4},
        HostCase{"http://1.2.65535/", "1.2.255.255", kV4},
        HostCase{"http://1.2.3.4./", "1.2.3.4", kV4}, HostCase{"http://0x/", "0.0.0.0", kV4},
        HostCase{"http://00000000000000000000001/", "0.0.0.1", kV4},
        HostCase{"http://4294967295/", "255.255.255.255", kV4},
        HostCase{"http://%30%78%37%66.1/", "127.0.0.1", kV4},
        HostCase{"http://\xef\xbc\x90\xef\xbc\xb8\xef\xbd\x83\xef\xbc\x90\xe3\x80\x82\xef\xbc\x90"
                 "\xef\xbc\x92\xef\xbc\x95\xef\xbc\x90\xe3\x80\x82\xef\xbc\x90\xef\xbc\x91/",
                 "192.168.0.1", kV4},
        HostCase{"file://127.0.0.1/x", "127.0.0.1", kV4},
        // Not numbers in the last part: these are domains.
        HostCase{"http://0x7f.0.0.0x7g/", "0x7f.0.0.0x7g", kDomain},
        HostCase{"http://1.2.3.4.foo/", "1.2.3.4.foo", kDomain},
        HostCase{"http://1.2.3.a/", "1.2.3.a", kDomain},
        // The last part is a number, so the whole must be an address.
        HostCase{"http://4294967296/", nullptr, kNone},
        HostCase{"http://256.0.0.1/", nullptr, kNone},
        HostCase{"http://1.2.3.256/", nullptr, kNone},
        HostCase{"http://1.2.65536/", nullptr, kNone},
        HostCase{"http://1.2.3.4.5/", nullptr, kNone}, HostCase{"http://1.2.3.09/", nullptr, kNone},
        HostCase{"http://09.2.3.4/", nullptr, kNone}, HostCase{"http://foo.09/", nullptr, kNone},
        HostCase{"http://foo.0x4/", nullptr, kNone}, HostCase{"http://foo.0x/", nullptr, kNone},
        HostCase{"http://foo.1.2.3.4/", nullptr, kNone}, HostCase{"http://foo.1./", nullptr, kNone},
        HostCase{"http://1..2/", nullptr, kNone},
        HostCase{"http://0999999999999999999/", nullptr, kNone},
        HostCase{"http://999999999999999999999999/", nullptr, kNone},
        HostCase{"http://\xf0\x9f\x92\xa9.123/", nullptr, kNone},
        // Hosts of other schemes are opaque, never addresses.
        HostCase{"sc://1.2.3.4/", "1.2.3.4", kOpaque}, HostCase{"sc://0x7f.1/", "0x7f.1", kOpaque}),
    case_name::numbered_by(&HostCase::input));

INSTANTIATE_TEST_SUITE_P(
    Ipv6, UrlHost,
    ::testing::Values(
        HostCase{"http://[::1]/", "[::1]", kV6},
        HostCase{"http://[0:0:0:0:0:0:0:1]/", "[::1]", kV6}, HostCase{"http://[::]/", "[::]", kV6},
        HostCase{"http://[1:0::]/", "[1::]", kV6},
        HostCase{"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]", kV6},
        HostCase{"http://[1:0:0:2:0:0:3:0]/", "[1::2:0:0:3:0]", kV6},
        HostCase{"http://[0:1:0:1:0:1:0:1]/", "[0:1:0:1:0:1:0:1]", kV6},
        HostCase{"http://[ABCD:0000:00EF::]/", "[abcd:0:ef::]", kV6},
        HostCase{"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]", kV6},
        HostCase{"http://[0:0:0:0:0:0:13.1.68.3]/", "[::d01:4403]", kV6},
        HostCase{"http://[1:2:3:4:5:6:1.2.3.4]/", "[1:2:3:4:5:6:102:304]", kV6},
        HostCase{"sc://[1:2:0:0:5:0:0:0]/", "[1:2:0:0:5::]", kV6},
        HostCase{"http://[]/", nullptr, kNone}, HostCase{"http://[:]/", nullptr, kNone},
        HostCase{"http://[::1/", nullptr, kNone}, HostCase{"http://[1:::2]/", nullptr, kNone},
        HostCase{"http://[1::2::3]/", nullptr, kNone}, HostCase{"http://[::1:]/", nullptr, kNone},
        HostCase{"http://[12345::]/", nullptr, kNone},
        HostCase{"http://[1:2:3:4:5:6:7]/", nullptr, kNone},
        HostCase{"http://[0:1:2:3:4:5:6:7:8]/", nullptr, kNone},
        HostCase{"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr, kNone},
        HostCase{"http://[::1.2.3.]/", nullptr, kNone},
        HostCase{"http://[::.1.2]/", nullptr, kNone},
        HostCase{"http://[::1.2.3.4.5]/", nullptr, kNone},
        HostCase{"http://[::01.2.3.4]/", nullptr, kNone},
        HostCase{"http://[::1.2.3.256]/", nullptr, kNone},
        HostCase{"http://[::1.2.3.4x]/", nullptr, kNone},
        HostCase{"http://[::%31]/", nullptr, kNone}, HostCase{"http://%5B::1]/", nullptr, kNone},
        HostCase{"http://[v1.x]/", nullptr, kNone}),
    case_name::numbered_by(&HostCase::input));

INSTANTIATE_TEST_SUITE_P(
    Domains, UrlHost,
    ::testing::Values(
        HostCase{"http://ExAmPlE.CoM/", "example.com", kDomain},
        HostCase{"http://%41.com/", "a.com", kDomain}, HostCase{"http://ab--c/", "ab--c", kDomain},
        HostCase{"http://-x.com/", "-x.com", kDomain},
        HostCase{"http://x-.com/", "x-.com", kDomain}, HostCase{"http://a..b/", "a..b", kDomain},
        HostCase{"http://./", ".", kDomain},
        HostCase{"http://!\"$&'()*+,-.;=_`{}~/", "!\"$&'()*+,-.;=_`{}~", kDomain},
        HostCase{
            "http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com/",
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com", kDomain},
        // UTS #46 mapping, nontransitional: sharp s stays and is encoded.
        HostCase{"https://fa\xc3\x9f.ExAmPlE/", "xn--fa-hia.example", kDomain},
        HostCase{"http://\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd/", "xn--6qqa088eba",
                 kDomain},
        HostCase{"http://\xef\xbc\xa7\xef\xbd\x8f.com/", "go.com", kDomain},
        HostCase{"http://www.foo\xe3\x80\x82"
                 "bar.com/",
                 "www.foo.bar.com", kDomain},
        HostCase{"http://GOO\xe2\x80\x8b\xe2\x81\xa0\xef\xbb\xbfgoo.com/", "googoo.com", kDomain},
        HostCase{"http://a\xc2\xad"
                 "b/",
                 "ab", kDomain},
        HostCase{"http://\xf0\x9f\x92\xa9.com/", "xn--ls8h.com", kDomain},
        HostCase{"http://XN--LS8H.com/", "xn--ls8h.com", kDomain},
        HostCase{"http://\xd7\x90.com/", "xn--4db.com", kDomain},
        HostCase{"http://%E4%BD%A0.com/", "xn--6qq.com", kDomain},
        // Failures: forbidden code points, before or after mapping.
        HostCase{"http://exa mple.com/", nullptr, kNone},
        HostCase{"http://GOO\xc2\xa0\xe3\x80\x80goo.com/", nullptr, kNone},
        HostCase{"http://\xef\xbc\x85\xef\xbc\x90\xef\xbc\x90.com/", nullptr, kNone},
        HostCase{"http://%zz%66%a.com/", nullptr, kNone}, HostCase{"http://%25/", nullptr, kNone},
        HostCase{"http://hello%00/", nullptr, kNone}, HostCase{"http://ho%3Cst/", nullptr, kNone},
        HostCase{"http://ho%2Fst/", nullptr, kNone}, HostCase{"http://ho%7Fst/", nullptr, kNone},
        HostCase{"http://a^b/", nullptr, kNone}, HostCase{"http://a|b/", nullptr, kNone},
        // Failures of UTS #46 itself.
        HostCase{"http://\xef\xb7\x90zyx.com/", nullptr, kNone},
        HostCase{"http://%ef%b7%90zyx.com/", nullptr, kNone},
        HostCase{"http://%ff.com/", nullptr, kNone}, HostCase{"http://\xc2\xad/", nullptr, kNone},
        HostCase{"http://a.b.c.xn--pokxncvks/", nullptr, kNone},
        HostCase{"http://xn--/", nullptr, kNone}, HostCase{"http://xn--a/", nullptr, kNone},
        HostCase{"http://xn--ab-/", nullptr, kNone},
        HostCase{"http://xn--xn--zca-hia.com/", nullptr, kNone},
        HostCase{"http://a\xe2\x80\x8c"
                 "b.com/",
                 nullptr, kNone},
        HostCase{"http://\xd7\x90"
                 "a.com/",
                 nullptr, kNone},
        HostCase{"http://1\xd7\x90.com/", nullptr, kNone}),
    case_name::numbered_by(&HostCase::input));

INSTANTIATE_TEST_SUITE_P(
    OpaqueHosts, UrlHost,
    ::testing::Values(HostCase{"sc://\xc3\xb1.test/", "%C3%B1.test", kOpaque},
                      HostCase{"sc://H%4fSt/path", "H%4fSt", kOpaque},
                      HostCase{"sc://%/", "%", kOpaque}, HostCase{"sc://\x01x/", "%01x", kOpaque},
                      HostCase{"sc://a b/", nullptr, kNone}, HostCase{"sc://a<b/", nullptr, kNone},
                      HostCase{"sc://a^b/", nullptr, kNone}, HostCase{"sc://a|b/", nullptr, kNone},
                      HostCase{"sc://a@b@c/", "c", kOpaque}),
    case_name::numbered_by(&HostCase::input));

INSTANTIATE_TEST_SUITE_P(NoOrEmptyHost, UrlHost,
                         ::testing::Values(HostCase{"mailto:a@b.c", "", HostKind::None},
                                           HostCase{"sc:/path", "", HostKind::None},
                                           HostCase{"sc:///path", "", HostKind::Empty},
                                           HostCase{"file:///etc", "", HostKind::Empty},
                                           HostCase{"file://localhost/etc", "", HostKind::Empty}),
                         case_name::numbered_by(&HostCase::input));

TEST(UrlHostNul, EmbeddedNulInHostFails) {
    EXPECT_FALSE(support::parse_url(std::string("http://a\0b/", 11)).has_value());
    EXPECT_FALSE(support::parse_url(std::string("sc://a\0b/", 9)).has_value());
    const auto in_path = support::parse_url(std::string("http://h/a\0b", 12));
    ASSERT_TRUE(in_path.has_value());
    EXPECT_EQ(in_path->pathname(), "/a%00b");
}

}  // namespace
}  // namespace url_test
