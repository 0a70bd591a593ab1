#include <gtest/gtest.h>

#include "orvan/config/app_context.hpp"
#include "orvan/config/app_values.hpp"
#include "vitrine/page_api.hpp"

namespace orvan::config {
namespace {

TEST(AppConfig, ValuesTheApplicationSets) {
    const auto config = app_config();
    EXPECT_EQ(config.product_name, "Orvan-scada");
    EXPECT_EQ(config.version, "1.0.0");
    EXPECT_EQ(config.identifier, "io.orvan.desktop.scada");
    EXPECT_FALSE(config.publisher);
    EXPECT_EQ(config.frontend_dist, "../dist-stub");
    EXPECT_TRUE(config.global_page_api);
    EXPECT_FALSE(config.content_security_policy);
    const std::string dir = ORVAN_DESKTOP_ICONS_DIR;
    EXPECT_EQ(
        config.bundle_icons,
        (std::vector<std::string>{dir + "/32x32.png", dir + "/128x128.png", dir + "/128x128@2x.png",
                                  dir + "/icon.png", dir + "/icon.ico"}));
}

TEST(PackageInfo, NameVersionAndTexts) {
    auto info = package_info();
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(info->name, "Orvan-scada");
    EXPECT_EQ(info->version.major, 1u);
    EXPECT_EQ(info->version.minor, 0u);
    EXPECT_EQ(info->version.patch, 0u);
    EXPECT_EQ(info->version.pre_release, "");
    EXPECT_EQ(info->version.build, "");
    EXPECT_EQ(info->authors, "Orvan");
    EXPECT_EQ(info->description, "Orvan desktop standalone \u2014 scada");
    EXPECT_EQ(info->description.size(), 34u);
    EXPECT_EQ(info->package_name, "orvan_scada");
}

TEST(PackageInfo, TheStartAddressVersionIsNotASemanticVersion) {
    // The panel address carries "1.0.0.8"; it is a different value.
    EXPECT_FALSE(package_info("1.0.0.8"));
}

TEST(AssetStore, AnswersOnlyTheStubPage) {
    EmbeddedAssetStore store(embedded_assets());
    const auto page = store.read("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), 472u);
    EXPECT_TRUE(page->starts_with("<!doctype html>"));
    EXPECT_TRUE(page->ends_with("</html>\n"));
    for (const char* tag : {"<script", "<style", "<title"}) {
        EXPECT_EQ(page->find(tag), std::string::npos) << tag;
    }
    for (const char* key : {"/", "/index.htm", "index.html", "/INDEX.HTML", "/index.html/", ""}) {
        EXPECT_FALSE(store.read(key)) << key;
    }
}

TEST(AppContext, AssemblesEverything) {
    const auto context = build_app_context();
    EXPECT_EQ(context.config.product_name, "Orvan-scada");
    EXPECT_EQ(context.package.version.major, 1u);
    ASSERT_TRUE(context.assets);
    EXPECT_TRUE(context.assets->read("/index.html"));
    EXPECT_EQ(context.default_window_icon.width, 16u);
    EXPECT_EQ(context.default_window_icon.height, 16u);
    EXPECT_EQ(context.default_window_icon.rgba.size(), 1024u);
    ASSERT_TRUE(context.acl.resolved);
    EXPECT_EQ(context.acl.resolved->allowed_commands.size(), 112u);
    EXPECT_EQ(context.acl.manifests.size(), 11u);
}

}  // namespace
}  // namespace orvan::config
