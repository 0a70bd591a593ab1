#include <gtest/gtest.h>

#include "shared_signin/handoff.hpp"
#include "support/build_settings.hpp"

namespace orvan::shared_signin {
namespace {

// The test build's service origin, whatever port the build gave it.
std::string origin() {
    return std::string(support::build_settings::service_origin());
}

TEST(SafeNextPath, StaysOnTheServiceOrigin) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"https://h/app/x?a=1", "/app/x?a=1"},
        {"/app/scada?standalone=1&sv=1.0.0.8", "/app/scada?standalone=1&sv=1.0.0.8"},
        {"  /app/scada?standalone=1&sv=1.0.0.8 \n", "/app/scada?standalone=1&sv=1.0.0.8"},
        {"h?q", "/?q"},
        {"h#f", "/#f"},
        {"//x/y", "/x/y"},
        {"https://h///x", "/x"},
        {"https://h?x=//y", "/?x=//y"},
        {"a://b://c/d", "/c/d"},
        {"https://h", "/"},
        {"abc", "/"},
        {"javascript:alert(1)", "/"},
        {"", "/"},
        {"/", "/"},
        {"https://h//", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safe_next_path(c.in), c.out) << c.in;
    }
}

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"/app/scada?standalone=1&sv=1.0.0.8", "%2Fapp%2Fscada%3Fstandalone%3D1%26sv%3D1.0.0.8"},
        {" ", "%20"},
        {"\xC3\xA9", "%C3%A9"},
        {"~.-_aZ09", "~.-_aZ09"},
        {"+/=", "%2B%2F%3D"},
        {std::string_view("\0\n", 2), "%00%0A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percent_encode_component(c.in), c.out) << c.in;
    }
}

TEST(SessionUrl, IsBuiltOnTheServiceOrigin) {
    EXPECT_EQ(
        session_url("t+/=0123456789abcdef",
                    safe_next_path("https://other.example/app/scada?standalone=1&sv=1.0.0.8")),
        origin() +
            "/api/sso/session?ticket=t%2B%2F%3D0123456789abcdef"
            "&next=%2Fapp%2Fscada%3Fstandalone%3D1%26sv%3D1.0.0.8");
}

}  // namespace
}  // namespace orvan::shared_signin
