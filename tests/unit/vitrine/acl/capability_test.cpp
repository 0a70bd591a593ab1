/*
 * Resolves small capabilities against a hand-made manifest map and checks which command keys
 * become allowed or denied, which callers the entries admit, and which references make resolution
 * fail. The tests share two builders: one for the manifests, one for a capability with fixed
 * callers and a varying permission list. Resolved tables are read directly and also handed to
 * decide, which gives no value for an allowed call and a refusal otherwise.
 */
#include "vitrine/acl/capability.hpp"

#include <gtest/gtest.h>

#include "vitrine/acl/decision.hpp"

namespace vitrine::acl {
namespace {

// An application manifest with two commands and a plugin manifest "core:demo"
// whose default set allows one of its two commands.
ManifestMap demo_manifests() {
    ManifestMap manifests;
    manifests[std::string(kAppManifestKey)] = manifest_for_commands({"own_a", "own_b"});
    auto demo = manifest_for_commands({"get_it", "set_it"});
    demo.default_set = AclPermissionSet{"default", "", {"allow-get-it"}};
    manifests["core:demo"] = std::move(demo);
    AclManifest core;
    // This adds a second hop: "core:default" leads to "core:demo:default", which leads to
    // "allow-get-it", so a test that grants "core:default" needs nested sets to be followed.
    core.default_set = AclPermissionSet{"default", "", {"core:demo:default"}};
    manifests["core"] = std::move(core);
    return manifests;
}

// Local pages and one remote URL make two caller contexts, so a granted command gets two entries,
// the local one first.
Capability demo_capability(std::vector<std::string> permissions) {
    return {.identifier = "demo",
            .callers = {.windows = {"main"}, .local = true, .remote_urls = {"https://a.example"}},
            .permissions = std::move(permissions)};
}

std::vector<std::string> keys(const ResolvedCommandMap& map) {
    std::vector<std::string> out;
    for (const auto& [key, entries] : map) {
        out.push_back(key);
    }
    return out;
}

TEST(ResolveCapability, FollowsSetsAndKeysCommandsByManifest) {
    auto table = resolve_capability(demo_manifests(),
                                    demo_capability({"core:default", "allow-own-b", "deny-own-a"}));
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(keys(table->allowed_commands),
              (std::vector<std::string>{"own_b", "plugin:demo|get_it"}));
    EXPECT_EQ(keys(table->denied_commands), (std::vector<std::string>{"own_a"}));
    EXPECT_TRUE(table->has_app_manifest);
    const auto& entries = table->allowed_commands.at("own_b");
    // Both entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].context.is_local());
    ASSERT_FALSE(entries[1].context.is_local());
    EXPECT_EQ(entries[1].context.remote->text(), "https://a.example");
    EXPECT_FALSE(
        decide(*table, {"plugin:demo|get_it", "main", "", {false, "https://a.example/x"}}));
    // The demo manifest knows set_it, but its default set lists only allow-get-it, so the command
    // stays refused.
    EXPECT_TRUE(decide(*table, {"plugin:demo|set_it", "main", "", {false, "https://a.example/x"}}));
}

TEST(ResolveCapability, GrantingTwiceGivesOneSetOfEntries) {
    auto table = resolve_capability(
        demo_manifests(),
        demo_capability({"core:default", "core:demo:default", "core:demo:allow-get-it"}));
    ASSERT_TRUE(table) << table.error();
    // All three permissions reach allow-get-it. Two entries, one per caller context, show that
    // repeats are merged; unmerged they would be 3 x 2 = 6.
    EXPECT_EQ(table->allowed_commands.at("plugin:demo|get_it").size(), 2u);
}

TEST(ResolveCapability, FailsOnBadReferencesAndPatterns) {
    struct Case {
        Capability capability;
        const char* error_part;
    };
    auto bad_window = demo_capability({"allow-own-a"});
    bad_window.callers.windows = {"main?"};
    auto bad_url = demo_capability({"allow-own-a"});
    bad_url.callers.remote_urls = {"a.example"};
    const Case cases[] = {
        {demo_capability({"allow-nothing"}), "allow-nothing"},
        {demo_capability({"core:missing:default"}), "core:missing"},
        {demo_capability({"default"}), "default"},  // the app manifest has no default set
        {bad_window, "main?"},
        {bad_url, "a.example"},
    };
    for (const auto& c : cases) {
        auto table = resolve_capability(demo_manifests(), c.capability);
        ASSERT_FALSE(table) << c.error_part;
        // The error has to quote the offending reference or pattern, so that the bad line of a
        // capability can be found.
        EXPECT_NE(table.error().find(c.error_part), std::string::npos) << table.error();
    }
}

TEST(ResolveCapability, FailsOnACycleOfSets) {
    auto manifests = demo_manifests();
    // The set names itself as its only member, so following it without a cycle check would never
    // end.
    manifests["core"].permission_sets["loop"] = AclPermissionSet{"loop", "", {"core:loop"}};
    auto table = resolve_capability(manifests, demo_capability({"core:loop"}));
    ASSERT_FALSE(table);
    EXPECT_NE(table.error().find("itself"), std::string::npos) << table.error();
}

TEST(PermissionNames, FollowTheAllowDenyRule) {
    // Underscores turn into hyphens in the identifier only; the command inside the permission
    // keeps its underscores.
    EXPECT_EQ(allow_identifier("orvan_signin_forget_here"), "allow-orvan-signin-forget-here");
    EXPECT_EQ(deny_identifier("orvan_signin_forget_here"), "deny-orvan-signin-forget-here");
    const auto permission = deny_permission("orvan_signin_forget_here");
    EXPECT_EQ(permission.commands_denied, std::vector<std::string>{"orvan_signin_forget_here"});
    EXPECT_TRUE(permission.commands_allowed.empty());
    // The application's commands keep their bare name, while "core:window" drops "core:" and gives
    // "plugin:window|title".
    EXPECT_EQ(command_key("__app-acl__", "tts_stop"), "tts_stop");
    EXPECT_EQ(command_key("core:window", "title"), "plugin:window|title");
}

}  // namespace
}  // namespace vitrine::acl
