// With the test build's settings the service origin carries an explicit
// port: that port is admitted, the default one on the same host is not.
#include <gtest/gtest.h>

#include "orvan/config/access.hpp"
#include "support/build_settings.hpp"
#include "vitrine/acl/decision.hpp"

namespace orvan::config {
namespace {

TEST(TestSettingsAccess, ServiceOriginWithItsPort) {
    auto tables = build_access_tables();
    ASSERT_TRUE(tables) << tables.error();
    const std::string service(support::build_settings::service_origin());
    ASSERT_NE(service.rfind(':'), service.find(':')) << "test settings name a port";
    const std::string without_port = service.substr(0, service.rfind(':'));
    struct Case {
        std::string url;
        bool allowed;
    };
    for (const auto& c :
         {Case{service + "/app/scada", true}, Case{without_port + ":1/", false},
          Case{std::string(support::build_settings::maker_site_origin()) + "/", true}}) {
        const auto refusal = vitrine::acl::decide(
            *tables->resolved, {"orvan_app_ready", "main", "main", {false, c.url}});
        EXPECT_EQ(!refusal, c.allowed) << c.url;
    }
}

}  // namespace
}  // namespace orvan::config
