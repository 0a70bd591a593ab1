/*
 * Checks the text of the scripts put together for page windows. Global assignments come first,
 * followed by the shared text from page_scripts, so those scripts can read the globals when they
 * run. Only the main window also gets a language.
 */
#include "page/init_script.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvan {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

TEST(MainWindowInitScript, GlobalsThenScripts) {
    const std::string script =
        main_window_init_script("https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8", "fa");
    EXPECT_EQ(script,
              "window.__OV_PANEL_URL=\"https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8\";\n"
              "window.__OV_BOOT_LANG=\"fa\";\n" +
                  page_scripts());
}

// The quote and the line break must arrive as escapes, or they would end the JavaScript string
// early. An empty language still gets its assignment.
TEST(MainWindowInitScript, ValuesAreQuoted) {
    const std::string script = main_window_init_script("https://h/\"\n", "");
    EXPECT_THAT(script, StartsWith("window.__OV_PANEL_URL=\"https://h/\\\"\\n\";\n"
                                   "window.__OV_BOOT_LANG=\"\";\n"));
}

TEST(PanelWindowInitScript, StartAddressOnly) {
    const std::string script = panel_window_init_script("https://app.orvan.ir/app/scada");
    EXPECT_EQ(script,
              "window.__OV_PANEL_URL=\"https://app.orvan.ir/app/scada\";\n" + page_scripts());
    EXPECT_THAT(script, Not(HasSubstr("__OV_BOOT_LANG")));
}

TEST(PageScripts, BridgeFirstThenGuardWithTheDomainFilledIn) {
    const std::string scripts = page_scripts_for_domain("example.test");
    const std::size_t bridge = scripts.find("__ORVAN_DESKTOP_BRIDGE_INSTALLED__");
    const std::size_t guard = scripts.find("__OV_SCOPE_GUARD__");
    // npos is the largest size_t, so without these checks a missing guard would satisfy the
    // comparison below.
    ASSERT_NE(bridge, std::string::npos);
    ASSERT_NE(guard, std::string::npos);
    EXPECT_LT(bridge, guard);
    EXPECT_THAT(scripts, HasSubstr("var SERVICE_DOMAIN = \"example.test\";"));
    // The placeholder must be replaced everywhere, not just in the assignment.
    EXPECT_THAT(scripts, Not(HasSubstr("__OV_SERVICE_DOMAIN__")));
}

TEST(PageScripts, BuildUsesItsOwnDomain) {
    // This is the bare domain, not the app host used in the start address.
    EXPECT_THAT(page_scripts(), HasSubstr("var SERVICE_DOMAIN = \"orvan.ir\";"));
}

}  // namespace
}  // namespace orvan
