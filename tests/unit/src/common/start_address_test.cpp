/*
 * Checks how the start address is chosen from the built-in one and the command line.
 * choose_start_address looks at the argument after the program's name and returns it if it is
 * https on the built-in address's host; otherwise the built-in address comes back.
 */
#include "common/start_address.hpp"

#include <gtest/gtest.h>

namespace orvan {
namespace {

constexpr std::string_view kBuiltin = "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8";

TEST(BuiltinStartUrl, ServiceOriginPanelPathAndQuery) {
    EXPECT_EQ(builtin_start_url(), kBuiltin);
}

// `args` is the whole command line, program name included.
struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
};

class StartAddress : public testing::TestWithParam<ArgsCase> {};

TEST_P(StartAddress, OverrideRule) {
    EXPECT_EQ(choose_start_address(GetParam().args, kBuiltin), GetParam().expected);
}

// Fills position 0, so the address under test stands at position 1.
const std::string kProgram = "/usr/bin/orvan-scada";

// An accepted argument is returned exactly as typed: "/a/../b/ c" is neither shortened nor
// escaped, and capitals stay. Port, path and user info do not matter, but a trailing dot makes the
// host a different one. Only position 1 is looked at, so a good address after "--flag" is ignored.
// An empty list is allowed as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartAddress,
    testing::Values(
        ArgsCase{"no_argument", {kProgram}, std::string(kBuiltin)},
        ArgsCase{"empty_list", {}, std::string(kBuiltin)},
        ArgsCase{"same_host_other_port_path_query",
                 {kProgram, "https://app.orvan.ir:8443/app/other?x=1#f"},
                 "https://app.orvan.ir:8443/app/other?x=1#f"},
        ArgsCase{"kept_exactly_as_typed",
                 {kProgram, "https://app.orvan.ir/a/../b/ c"},
                 "https://app.orvan.ir/a/../b/ c"},
        ArgsCase{"capitals_accepted_as_typed",
                 {kProgram, "HTTPS://APP.ORVAN.IR/app/scada"},
                 "HTTPS://APP.ORVAN.IR/app/scada"},
        ArgsCase{"user_info_not_compared",
                 {kProgram, "https://u:p@app.orvan.ir/"},
                 "https://u:p@app.orvan.ir/"},
        ArgsCase{"trailing_dot_host_differs",
                 {kProgram, "https://app.orvan.ir./"},
                 std::string(kBuiltin)},
        ArgsCase{
            "http_refused", {kProgram, "http://app.orvan.ir/app/scada"}, std::string(kBuiltin)},
        ArgsCase{"other_host_refused",
                 {kProgram, "https://evil.example/app/scada"},
                 std::string(kBuiltin)},
        ArgsCase{"subdomain_refused", {kProgram, "https://x.app.orvan.ir/"}, std::string(kBuiltin)},
        ArgsCase{
            "option_word_refused", {kProgram, "--orvan-signin-state=1"}, std::string(kBuiltin)},
        ArgsCase{"relative_refused", {kProgram, "/app/scada"}, std::string(kBuiltin)},
        ArgsCase{"empty_refused", {kProgram, ""}, std::string(kBuiltin)},
        ArgsCase{"later_arguments_ignored",
                 {kProgram, "--flag", "https://app.orvan.ir:1/x"},
                 std::string(kBuiltin)},
        ArgsCase{"only_first_counts",
                 {kProgram, "https://app.orvan.ir:1/x", "https://evil.example/"},
                 "https://app.orvan.ir:1/x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartAddressBuiltin, UnparsableBuiltinRefusesEverything) {
    // With no host to compare against, even a well-formed https argument loses, and the built-in
    // text is returned unchanged.
    EXPECT_EQ(choose_start_address({kProgram, "https://app.orvan.ir/"}, "not a url"), "not a url");
}

}  // namespace
}  // namespace orvan
