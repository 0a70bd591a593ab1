// The access decision over the application's own table: every combination
// of window label, page and command key, each dimension with its own verdict.
#include <gtest/gtest.h>

#include "orvan/config/access.hpp"
#include "support/build_settings.hpp"
#include "vitrine/acl/decision.hpp"

namespace orvan::config {
namespace {

namespace acl = vitrine::acl;
namespace settings = support::build_settings;

struct Choice {
    std::string text;
    bool admitted;
};

std::string host_of_service() {
    std::string origin(settings::service_origin());
    return origin.substr(origin.find("://") + 3);
}

std::vector<Choice> labels() {
    return {{"main", true},
            {"MAIN", false},
            {"mainx", false},
            {"orvan-battle-", true},
            {"orvan-battle-3", true},
            {"orvan-battle", false},
            {"xorvan-battle-1", false},
            {"private-", true},
            {"private-x", true},
            {"orvan-game", false},
            {"", false}};
}

// Pages as URLs; "local" stands for the embedded page.
std::vector<Choice> pages() {
    const std::string service(settings::service_origin());
    const std::string domain(settings::service_domain());
    return {{"local", true},
            {service + "/app/scada?standalone=1&sv=1.0.0.8#top", true},
            {service + "/", true},
            {std::string(settings::maker_site_origin()) + "/about", true},
            {service + ":8443/app/scada", false},
            {"http://" + host_of_service() + "/app/scada", false},
            {"https://a.b." + domain + "/", true},
            {"https://" + domain + "/", false},
            {"https://" + domain + ".evil.net/", false},
            {"https://evil" + domain + "/", false},
            {"https://example.com/", false},
            {"about:blank", false}};
}

std::vector<Choice> keys() {
    return {{"orvan_window_ctl", true},
            {"plugin:window|inner_size", true},
            {"plugin:window|set_size", false},
            {"plugin:app|orvan_window_ctl", false},
            {"Orvan_Window_Ctl", false},
            {"tts_available", true},
            {"kimo_devtools", true},
            {"plugin:tray|new", true},
            {"plugin:app|vitrine_version", true}};
}

TEST(AppAccessDecision, AllowsExactlyAdmittedLabelPageAndKey) {
    auto tables = build_access_tables();
    ASSERT_TRUE(tables) << tables.error();
    const auto& table = *tables->resolved;
    for (const auto& label : labels()) {
        for (const auto& page : pages()) {
            for (const auto& key : keys()) {
                const bool local = page.text == "local";
                const acl::CallSite call{key.text,
                                         label.text,
                                         label.text,
                                         {local, local ? std::string_view() : page.text}};
                const auto refusal = acl::decide(table, call);
                const bool expected = label.admitted && page.admitted && key.admitted;
                SCOPED_TRACE(label.text + " | " + page.text + " | " + key.text);
                if (expected) {
                    EXPECT_FALSE(refusal) << *refusal;
                } else {
                    ASSERT_TRUE(refusal);
                    EXPECT_EQ(*refusal, "Command " + key.text + " not allowed by ACL");
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvan::config
