// The application's manifests and resolved table, counted and spot-checked.
#include <gtest/gtest.h>

#include <set>

#include "orvan/config/access.hpp"
#include "support/build_settings.hpp"
#include "vitrine/acl/framework_manifests.hpp"

namespace orvan::config {
namespace {

namespace acl = vitrine::acl;

const acl::Tables& tables() {
    static const acl::Tables t = [] {
        auto built = build_access_tables();
        EXPECT_TRUE(built) << built.error();
        return std::move(*built);
    }();
    return t;
}

std::vector<std::string> default_members(std::string_view manifest) {
    const auto& set = tables().manifests.at(std::string(manifest)).default_set;
    return set ? set->permissions : std::vector<std::string>{};
}

TEST(AccessTables, CountsOfManifestsPermissionsAndKeys) {
    const auto& manifests = tables().manifests;
    std::vector<std::string> keys;
    std::size_t permissions = 0;
    for (const auto& [key, manifest] : manifests) {
        keys.push_back(key);
        permissions += manifest.permissions.size();
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"__app-acl__", "core", "core:app", "core:event",
                                        "core:image", "core:menu", "core:path", "core:resources",
                                        "core:tray", "core:webview", "core:window"}));
    EXPECT_EQ(permissions, 366u);
    const auto& allowed = tables().resolved->allowed_commands;
    EXPECT_EQ(allowed.size(), 112u);
    std::size_t framework_keys = 0;
    std::size_t entries = 0;
    for (const auto& [key, list] : allowed) {
        framework_keys += key.starts_with("plugin:") ? 1 : 0;
        entries += list.size();
    }
    EXPECT_EQ(framework_keys, 92u);
    EXPECT_EQ(entries, 448u);
    EXPECT_TRUE(tables().resolved->denied_commands.empty());
    EXPECT_TRUE(tables().resolved->command_scopes.empty());
    EXPECT_TRUE(tables().resolved->global_scopes.empty());
    EXPECT_TRUE(tables().resolved->has_app_manifest);
}

TEST(AccessTables, PerManifestCommandsAndDefaultSets) {
    struct Row {
        const char* manifest;
        std::size_t permissions;
        std::size_t default_members;
    };
    for (const Row& row :
         {Row{"__app-acl__", 40, 0}, Row{"core", 0, 9}, Row{"core:app", 30, 8},
          Row{"core:event", 8, 4}, Row{"core:image", 10, 5}, Row{"core:menu", 44, 22},
          Row{"core:path", 16, 8}, Row{"core:resources", 2, 1}, Row{"core:tray", 24, 12},
          Row{"core:webview", 36, 4}, Row{"core:window", 156, 28}}) {
        const auto& manifest = tables().manifests.at(row.manifest);
        EXPECT_EQ(manifest.permissions.size(), row.permissions) << row.manifest;
        EXPECT_EQ(default_members(row.manifest).size(), row.default_members) << row.manifest;
        EXPECT_TRUE(manifest.permission_sets.empty()) << row.manifest;
        EXPECT_FALSE(manifest.global_scope_schema) << row.manifest;
        if (manifest.default_set) {
            EXPECT_EQ(manifest.default_set->identifier, "default");
            EXPECT_EQ(manifest.default_set->description, "");
        }
    }
    EXPECT_FALSE(tables().manifests.at("__app-acl__").default_set);
}

TEST(AccessTables, DefaultSetsInStoredOrder) {
    EXPECT_EQ(default_members("core"),
              (std::vector<std::string>{
                  "core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_EQ(default_members("core:app"),
              (std::vector<std::string>{"allow-version", "allow-name", "allow-vitrine-version",
                                        "allow-identifier", "allow-bundle-type",
                                        "allow-register-listener", "allow-remove-listener",
                                        "allow-supports-multiple-windows"}));
    EXPECT_EQ(default_members("core:resources"), std::vector<std::string>{"allow-close"});
    EXPECT_EQ(default_members("core:webview"),
              (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position",
                                        "allow-webview-size", "allow-internal-toggle-devtools"}));
    const auto window = default_members("core:window");
    EXPECT_EQ(window.front(), "allow-get-all-windows");
    EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
}

TEST(AccessTables, EveryPermissionHasTheAllowDenyShape) {
    for (const auto& [key, manifest] : tables().manifests) {
        std::set<std::string> allowed_commands;
        std::set<std::string> denied_commands;
        for (const auto& [id, permission] : manifest.permissions) {
            EXPECT_EQ(id, permission.identifier);
            EXPECT_FALSE(permission.description || permission.scope_allowed ||
                         permission.scope_denied || permission.platforms || permission.version)
                << key << " " << id;
            const bool allow = id.starts_with("allow-");
            const auto& named = allow ? permission.commands_allowed : permission.commands_denied;
            const auto& other = allow ? permission.commands_denied : permission.commands_allowed;
            ASSERT_EQ(named.size(), 1u) << key << " " << id;
            EXPECT_TRUE(other.empty()) << key << " " << id;
            EXPECT_EQ(id, allow ? vitrine::acl::allow_identifier(named[0])
                                : vitrine::acl::deny_identifier(named[0]));
            EXPECT_TRUE((allow ? allowed_commands : denied_commands).insert(named[0]).second);
        }
        EXPECT_EQ(allowed_commands, denied_commands) << key;
    }
    const auto& app = tables().manifests.at("__app-acl__").permissions;
    EXPECT_EQ(app.begin()->first, "allow-kimo-devtools");
    EXPECT_EQ(app.rbegin()->first, "deny-tts-stop");
    EXPECT_EQ(app.at("deny-orvan-signin-forget-here").commands_denied[0],
              "orvan_signin_forget_here");
    const auto forget = app.find("allow-orvan-signin-forget");
    ASSERT_NE(forget, app.end());
    EXPECT_EQ(std::next(forget)->first, "allow-orvan-signin-forget-here");
}

TEST(AccessTables, GrantsOnlyTheDefaultFrameworkCommands) {
    const auto& allowed = tables().resolved->allowed_commands;
    for (const char* key : {"plugin:app|vitrine_version", "plugin:resources|close",
                            "plugin:tray|new", "plugin:window|inner_size", "plugin:menu|set_icon",
                            "orvan_window_ctl", "kimo_devtools", "tts_stop"}) {
        EXPECT_TRUE(allowed.contains(key)) << key;
    }
    for (const char* key :
         {"plugin:window|set_size", "plugin:window|close", "plugin:webview|clear_all_browsing_data",
          "plugin:app|app_hide", "plugin:app|orvan_window_ctl", "plugin:window|set_icon"}) {
        EXPECT_FALSE(allowed.contains(key)) << key;
    }
    EXPECT_TRUE(tables().manifests.at("core:window").permissions.contains("allow-set-size"));
}

TEST(AccessTables, EveryKeyHasTheSameFourEntries) {
    namespace settings = support::build_settings;
    const std::vector<std::string> urls = {std::string(settings::service_origin()),
                                           std::string(settings::maker_site_origin()),
                                           "https://*." + std::string(settings::service_domain())};
    for (const auto& [key, entries] : tables().resolved->allowed_commands) {
        ASSERT_EQ(entries.size(), 4u) << key;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            EXPECT_EQ(entry.context.is_local(), i == 0) << key;
            if (i > 0) {
                EXPECT_EQ(entry.context.remote->text(), urls[i - 1]) << key;
            }
            ASSERT_EQ(entry.windows.size(), 3u) << key;
            EXPECT_EQ(entry.windows[0].text(), "main");
            EXPECT_EQ(entry.windows[1].text(), "orvan-battle-*");
            EXPECT_EQ(entry.windows[2].text(), "private-*");
            EXPECT_TRUE(entry.webviews.empty());
            EXPECT_FALSE(entry.scope_id);
        }
    }
}

}  // namespace
}  // namespace orvan::config
