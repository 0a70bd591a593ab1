#include "support/semver.hpp"

#include <gtest/gtest.h>

namespace support {
namespace {

TEST(Semver, ParsesValidVersions) {
    struct Case {
        const char* text;
        SemanticVersion expected;
    };
    const Case cases[] = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.2.3-alpha", {1, 2, 3, "alpha", ""}},
        {"1.2.3-alpha.1.0", {1, 2, 3, "alpha.1.0", ""}},
        {"1.2.3-0a.x-y--z", {1, 2, 3, "0a.x-y--z", ""}},
        {"1.2.3+build.007", {1, 2, 3, "", "build.007"}},
        {"1.2.3-rc.1+exp.sha.5114f85", {1, 2, 3, "rc.1", "exp.sha.5114f85"}},
        {"1.2.3-a+b-c", {1, 2, 3, "a", "b-c"}},
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_semver(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(Semver, RefusesInvalidVersions) {
    for (const char* text : {"",           "1",          "1.0",
                             "1.0.0.8",    "01.0.0",     "1.00.0",
                             "1.0.01",     "1.0.0-",     "1.0.0+",
                             "1.0.0-01",   "1.0.0-a..b", "1.0.0-a.",
                             "1.0.0+a..b", "1.0.0-ä",    "v1.0.0",
                             " 1.0.0",     "1.0.0 ",     "1..0",
                             "1.0.x",      "-1.0.0",     "18446744073709551616.0.0",
                             "1.0.0-a_b"}) {
        auto parsed = parse_semver(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_NE(parsed.error().find(text), std::string::npos) << parsed.error();
    }
}

}  // namespace
}  // namespace support
