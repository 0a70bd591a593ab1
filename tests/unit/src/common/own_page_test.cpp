/*
 * Checks is_own_page_at, which decides from a window label, its current address and the start
 * address whether a page counts as the program's own. The table varies label and address against a
 * fixed start address, and a last test breaks the start address itself.
 */
#include "common/own_page.hpp"

#include <gtest/gtest.h>

namespace orvan {
namespace {

constexpr std::string_view kStart = "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8";

struct OwnPageCase {
    const char* name;
    std::string label;
    std::string current_url;
    bool own;
};

class OwnPageRule : public testing::TestWithParam<OwnPageCase> {};

TEST_P(OwnPageRule, MainWindowHttpsOnTheStartHost) {
    EXPECT_EQ(is_own_page_at(GetParam().label, GetParam().current_url, kStart), GetParam().own);
}

// The label must be exactly "main", case included. The address must be https on the start
// address's host, where capitals do not matter. Port, path and fragment are not compared, so port
// 8443 passes, but a subdomain counts as another host.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnPageRule,
    testing::Values(OwnPageCase{"start_page", "main", std::string(kStart), true},
                    OwnPageCase{"other_path_and_port", "main", "https://app.orvan.ir:8443/other#x",
                                true},
                    OwnPageCase{"host_in_capitals", "main", "https://APP.orvan.IR/", true},
                    OwnPageCase{"battle_window", "orvan-battle-1", std::string(kStart), false},
                    OwnPageCase{"label_in_capitals", "Main", std::string(kStart), false},
                    OwnPageCase{"plain_http", "main", "http://app.orvan.ir/app/scada", false},
                    OwnPageCase{"other_host", "main", "https://evil.example/app/scada", false},
                    OwnPageCase{"subdomain", "main", "https://x.app.orvan.ir/", false},
                    OwnPageCase{"wss_scheme", "main", "wss://app.orvan.ir/", false},
                    OwnPageCase{"offline_page", "main", "about:blank", false},
                    OwnPageCase{"embedded_page", "main", "vitrine://localhost/index.html", false},
                    OwnPageCase{"unparsable", "main", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnPageRule, UnparsableStartAddressRefusesAll) {
    // The same label and address pass in the start_page case, so only the start address "::"
    // causes the refusal.
    EXPECT_FALSE(is_own_page_at("main", std::string(kStart), "::"));
}

}  // namespace
}  // namespace orvan
