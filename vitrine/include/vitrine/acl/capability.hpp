#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/expected.hpp"
#include "vitrine/acl/manifest.hpp"
#include "vitrine/acl/resolved_table.hpp"

namespace vitrine::acl {

// Which callers a grant reaches: windows and web views by label pattern,
// local pages, and remote pages by URL pattern (texts, compiled on use).
struct CallerPatterns {
    std::vector<std::string> windows{};
    std::vector<std::string> webviews{};
    bool local = false;
    std::vector<std::string> remote_urls{};
};

// A capability: callers and the permission references granted to them
// ("core:default", "allow-orvan-window-ctl"; a bare reference names a
// permission or set of the application's manifest).
struct Capability {
    std::string identifier{};
    CallerPatterns callers{};
    std::vector<std::string> permissions{};
};

// The entries one grant produces: one local entry first when local pages are
// granted, then one per remote URL pattern in order, each with its own
// compiled label patterns. Fails with a message naming the pattern when one
// does not compile.
support::Expected<std::vector<AclResolvedCommand>> compile_entries(const CallerPatterns& callers);

// Resolves the capability against the manifests: every granted permission
// (sets followed to their members) enters its allowed commands into the
// allowed map and its denied commands into the denied map, keyed by
// command_key(). Fails on a reference to a missing manifest, permission or
// set, on a cycle of sets, and on a pattern that does not compile.
support::Expected<ResolvedAccessTable> resolve_capability(const ManifestMap& manifests,
                                                          const Capability& capability);

// A table allowing exactly `command_keys` (as invoked, "my_command" or
// "plugin:app|version") to `callers`, with has_app_manifest set. For small
// tables built in code.
support::Expected<ResolvedAccessTable> allow_commands(const std::vector<std::string>& command_keys,
                                                      const CallerPatterns& callers);

}  // namespace vitrine::acl
