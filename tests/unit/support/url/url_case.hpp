#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "support/url.hpp"

namespace url_test {

// One parse: input, optional base, and the expected serialisation (nullptr
// when the parse must fail).
struct HrefCase {
    const char* input;
    const char* base;
    const char* href;
};

inline std::ostream& operator<<(std::ostream& out, const HrefCase& c) {
    return out << "input=\"" << c.input << "\" base=\"" << (c.base ? c.base : "") << "\"";
}

inline void expect_href(const HrefCase& c) {
    std::optional<support::Url> base;
    if (c.base != nullptr) {
        base = support::parse_url(c.base);
        ASSERT_TRUE(base.has_value()) << "base does not parse: " << c.base;
    }
    const auto url = support::parse_url(c.input, base ? &*base : nullptr);
    if (c.href == nullptr) {
        EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
        return;
    }
    ASSERT_TRUE(url.has_value()) << "failed to parse";
    EXPECT_EQ(url->href(), c.href);
    // The serialisation of a parsed URL parses back to itself.
    const auto again = support::parse_url(url->href());
    ASSERT_TRUE(again.has_value()) << "serialisation does not parse: " << url->href();
    EXPECT_EQ(again->href(), url->href());
}

}  // namespace url_test
