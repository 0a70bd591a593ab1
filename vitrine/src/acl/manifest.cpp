/*
 * Builds the permissions and lookup keys that ACL manifests are made of. A command yields an allow
 * and a deny permission whose identifiers are hyphenated, while the command listed inside keeps
 * its original spelling.
 */
#include "vitrine/acl/manifest.hpp"

#include <algorithm>

namespace vitrine::acl {

namespace {

std::string identifier_with(std::string_view prefix, std::string_view command) {
    std::string id(prefix);
    id += command;
    // Starts after the prefix, so just the command part changes: "create_webview" with "allow-"
    // gives "allow-create-webview".
    std::replace(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(), '_', '-');
    return id;
}

}  // namespace

std::string allow_identifier(std::string_view command) {
    return identifier_with("allow-", command);
}

std::string deny_identifier(std::string_view command) {
    return identifier_with("deny-", command);
}

AclPermission allow_permission(std::string_view command) {
    AclPermission permission;
    permission.identifier = allow_identifier(command);
    permission.commands_allowed.emplace_back(command);
    return permission;
}

AclPermission deny_permission(std::string_view command) {
    AclPermission permission;
    permission.identifier = deny_identifier(command);
    permission.commands_denied.emplace_back(command);
    return permission;
}

AclManifest manifest_for_commands(const std::vector<std::string_view>& commands) {
    AclManifest manifest;
    for (const auto command : commands) {
        auto permission = allow_permission(command);
        // Copied out first, because the permission that holds the identifier is moved into the map
        // in the same call.
        auto key = permission.identifier;
        // A repeated command overwrites its equal entry, so duplicates in the list do no harm.
        manifest.permissions.insert_or_assign(std::move(key), std::move(permission));
    }
    for (const auto command : commands) {
        auto permission = deny_permission(command);
        auto key = permission.identifier;
        manifest.permissions.insert_or_assign(std::move(key), std::move(permission));
    }
    return manifest;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
    // The application's own commands are keyed by their bare name, without a plugin part.
    if (manifest_key == kAppManifestKey) {
        return std::string(command);
    }
    constexpr std::string_view kCorePrefix = "core:";
    std::string_view plugin = manifest_key;
    // The core prefix is dropped: "core:window" with "close" gives "plugin:window|close". A key
    // without that prefix is used whole.
    if (plugin.starts_with(kCorePrefix)) {
        plugin.remove_prefix(kCorePrefix.size());
    }
    std::string key = "plugin:";
    key += plugin;
    key += '|';
    key += command;
    return key;
}

}  // namespace vitrine::acl
