#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vitrine::acl {

// A scope value: a scalar, a text, a list of values or a map of values.
using ScopeValue = nlohmann::json;

// One permission: the commands it allows and denies, optionally with scopes.
struct AclPermission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> commands_allowed;
    std::vector<std::string> commands_denied;
    std::optional<std::vector<ScopeValue>> scope_allowed;
    std::optional<std::vector<ScopeValue>> scope_denied;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::uint64_t> version;
};

// A named list of permission references. A reference is a bare identifier in
// the same manifest ("allow-version") or a manifest key, ':' and an
// identifier there ("core:app:default", "core:default").
struct AclPermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions;
};

struct AclManifest {
    std::optional<AclPermissionSet> default_set;
    std::map<std::string, AclPermission, std::less<>> permissions;
    std::map<std::string, AclPermissionSet, std::less<>> permission_sets;
    std::optional<ScopeValue> global_scope_schema;
};

// Manifest key -> manifest, sorted by key.
using ManifestMap = std::map<std::string, AclManifest, std::less<>>;

// The key of the application's own manifest; its commands are keyed by their
// bare names in the resolved table.
inline constexpr std::string_view kAppManifestKey = "__app-acl__";
// The framework's manifests are "core" and "core:<plugin>".
inline constexpr std::string_view kCoreManifestKey = "core";
inline constexpr std::string_view kDefaultSetIdentifier = "default";

// "allow-" or "deny-" and the command with every '_' turned into '-'.
std::string allow_identifier(std::string_view command);
std::string deny_identifier(std::string_view command);

AclPermission allow_permission(std::string_view command);
AclPermission deny_permission(std::string_view command);

// A manifest holding an allow- and a deny- permission for each command
// (inserted allow- first, in the given order) and no sets.
AclManifest manifest_for_commands(const std::vector<std::string_view>& commands);

// The key under which a command of the manifest `manifest_key` is invoked:
// the bare name for the application's manifest, "plugin:<p>|<command>" for
// "core:<p>" (and for any other manifest key <p>).
std::string command_key(std::string_view manifest_key, std::string_view command);

}  // namespace vitrine::acl
