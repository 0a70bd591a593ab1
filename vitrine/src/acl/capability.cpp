/*
 * Turns a capability, which pairs permission references with caller patterns, into a table of
 * allowed and denied commands. A collector first follows the references, through nested sets, to
 * the permissions they name; each permission's commands are then entered under a key built from
 * its manifest and the command, with one compiled entry per kind of caller. A second route skips
 * manifests and fills the allowed side straight from finished command keys. Errors are returned as
 * values, and the first one ends the work, so a caller gets a whole table or none.
 */
#include "vitrine/acl/capability.hpp"

#include <set>

namespace vitrine::acl {

namespace {

// Keeps the order of the texts; the first one that does not compile gives the error for the whole
// list.
support::Expected<std::vector<LabelPattern>> compile_labels(const std::vector<std::string>& texts) {
    std::vector<LabelPattern> patterns;
    patterns.reserve(texts.size());
    for (const auto& text : texts) {
        auto pattern = LabelPattern::compile(text);
        if (!pattern) {
            return support::unexpected(pattern.error());
        }
        patterns.push_back(std::move(*pattern));
    }
    return patterns;
}

// Builds one entry for one origin. A null `remote_url` means the local case and leaves the entry's
// context as constructed; otherwise the compiled URL goes into it. The label patterns are the same
// in both cases.
support::Expected<AclResolvedCommand> compile_entry(const CallerPatterns& callers,
                                                    const std::string* remote_url) {
    AclResolvedCommand entry;
    if (remote_url != nullptr) {
        auto url = UrlPattern::compile(*remote_url);
        if (!url) {
            return support::unexpected(url.error());
        }
        entry.context.remote = std::move(*url);
    }
    auto windows = compile_labels(callers.windows);
    if (!windows) {
        return support::unexpected(windows.error());
    }
    auto webviews = compile_labels(callers.webviews);
    if (!webviews) {
        return support::unexpected(webviews.error());
    }
    entry.windows = std::move(*windows);
    entry.webviews = std::move(*webviews);
    return entry;
}

// A permission reached through the capability, with the manifest it lives in.
struct GrantedPermission {
    // A view of the key inside the manifest map, so the map must outlive this record and stay
    // unchanged.
    std::string_view manifest_key;
    const AclPermission* permission;
};

// Follows permission references through sets to the permissions they name.
class PermissionCollector {
  public:
    explicit PermissionCollector(const ManifestMap& manifests) : manifests_(manifests) {}

    // Resolves one reference. Without a colon it is looked up in `from_manifest`: the app manifest
    // for a capability's own references, the enclosing set's manifest for a set's members.
    support::Expected<void> add(std::string_view reference, std::string_view from_manifest) {
        std::string_view manifest_key = from_manifest;
        std::string_view identifier = reference;
        // The last colon splits the reference, so "a:b:c" means identifier "c" in manifest "a:b".
        if (const auto colon = reference.rfind(':'); colon != std::string_view::npos) {
            manifest_key = reference.substr(0, colon);
            identifier = reference.substr(colon + 1);
        }
        const auto manifest = manifests_.find(manifest_key);
        if (manifest == manifests_.end()) {
            return support::unexpected("permission " + std::string(reference) + ": no manifest " +
                                       std::string(manifest_key));
        }
        // Passes the map's own key, not the view cut from the reference, since the key is kept in
        // `granted_`.
        return add_in(manifest->first, manifest->second, identifier, reference);
    }

    const std::vector<GrantedPermission>& granted() const { return granted_; }

  private:
    support::Expected<void> add_in(std::string_view manifest_key, const AclManifest& manifest,
                                   std::string_view identifier, std::string_view reference) {
        // A plain permission is tried first, so it hides a set of the same name.
        if (const auto permission = manifest.permissions.find(identifier);
            permission != manifest.permissions.end()) {
            // A permission reached by several paths is granted once, at its first place in the
            // order; otherwise its commands would get duplicate entries.
            if (seen_.insert(&permission->second).second) {
                granted_.push_back({manifest_key, &permission->second});
            }
            return {};
        }
        const AclPermissionSet* set = nullptr;
        // The manifest's default set takes precedence over a listed set with the same identifier.
        if (identifier == kDefaultSetIdentifier && manifest.default_set) {
            set = &*manifest.default_set;
        } else if (const auto found = manifest.permission_sets.find(identifier);
                   found != manifest.permission_sets.end()) {
            set = &found->second;
        }
        if (set == nullptr) {
            return support::unexpected("permission " + std::string(reference) + " not found");
        }
        return add_set(manifest_key, *set, reference);
    }

    support::Expected<void> add_set(std::string_view manifest_key, const AclPermissionSet& set,
                                    std::string_view reference) {
        const std::string path = std::string(manifest_key) + ':' + set.identifier;
        // Only sets now being walked are in `open_sets_`. With A holding B and B holding A, the
        // second visit to A fails here instead of recursing without end.
        if (!open_sets_.insert(path).second) {
            return support::unexpected("permission set " + std::string(reference) +
                                       " refers to itself");
        }
        for (const auto& member : set.permissions) {
            if (auto added = add(member, manifest_key); !added) {
                return added;
            }
        }
        // Closing the set lets another branch reach it again: two sets may share a third without
        // that counting as a cycle.
        open_sets_.erase(path);
        return {};
    }

    const ManifestMap& manifests_;
    std::vector<GrantedPermission> granted_;
    std::set<std::string> open_sets_;
    // Compared by address, which works because the permissions stay put in the manifest map.
    std::set<const AclPermission*> seen_;
};

support::Expected<void> enter_commands(ResolvedCommandMap& map, std::string_view manifest_key,
                                       const std::vector<std::string>& commands,
                                       const CallerPatterns& callers) {
    for (const auto& command : commands) {
        // Compiled anew for each command because the entries are moved into its list. Doing it
        // before `map[...]` means a failure adds no key.
        auto entries = compile_entries(callers);
        if (!entries) {
            return support::unexpected(entries.error());
        }
        auto& list = map[command_key(manifest_key, command)];
        // Appends, so when several permissions name the same command their entries add up.
        for (auto& entry : *entries) {
            list.push_back(std::move(entry));
        }
    }
    return {};
}

}  // namespace

// Gives the local entry first, if wanted, then one per remote URL: local with two URLs makes three
// entries. With neither, the result is empty and not an error.
support::Expected<std::vector<AclResolvedCommand>> compile_entries(const CallerPatterns& callers) {
    std::vector<AclResolvedCommand> entries;
    entries.reserve(callers.remote_urls.size() + 1);
    if (callers.local) {
        auto entry = compile_entry(callers, nullptr);
        if (!entry) {
            return support::unexpected(entry.error());
        }
        entries.push_back(std::move(*entry));
    }
    for (const auto& url : callers.remote_urls) {
        auto entry = compile_entry(callers, &url);
        if (!entry) {
            return support::unexpected(entry.error());
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

support::Expected<ResolvedAccessTable> resolve_capability(const ManifestMap& manifests,
                                                          const Capability& capability) {
    PermissionCollector collector(manifests);
    for (const auto& reference : capability.permissions) {
        // One reference that cannot be resolved fails the whole capability, before any command is
        // entered.
        if (auto added = collector.add(reference, kAppManifestKey); !added) {
            return support::unexpected(added.error());
        }
    }
    ResolvedAccessTable table;
    table.has_app_manifest = manifests.contains(kAppManifestKey);
    for (const auto& granted : collector.granted()) {
        const auto& permission = *granted.permission;
        if (auto ok = enter_commands(table.allowed_commands, granted.manifest_key,
                                     permission.commands_allowed, capability.callers);
            !ok) {
            return support::unexpected(ok.error());
        }
        // Denied commands carry the same caller patterns as allowed ones, so a denial is entered
        // for this capability's callers only.
        if (auto ok = enter_commands(table.denied_commands, granted.manifest_key,
                                     permission.commands_denied, capability.callers);
            !ok) {
            return support::unexpected(ok.error());
        }
    }
    return table;
}

// The keys are used as given, so they must already have the form `command_key` produces.
support::Expected<ResolvedAccessTable> allow_commands(const std::vector<std::string>& command_keys,
                                                      const CallerPatterns& callers) {
    ResolvedAccessTable table;
    table.has_app_manifest = true;
    for (const auto& key : command_keys) {
        auto entries = compile_entries(callers);
        if (!entries) {
            return support::unexpected(entries.error());
        }
        // A key listed twice replaces its entries with equal ones, where appending would double
        // them.
        table.allowed_commands.insert_or_assign(key, std::move(*entries));
    }
    return table;
}

}  // namespace vitrine::acl
