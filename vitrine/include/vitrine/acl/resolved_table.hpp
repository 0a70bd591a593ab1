#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vitrine/acl/label_pattern.hpp"
#include "vitrine/acl/manifest.hpp"
#include "vitrine/acl/url_pattern.hpp"

namespace vitrine::acl {

// Where a granted call may come from: the application's own embedded pages
// (no URL pattern) or remote pages whose URL the pattern matches.
struct ExecutionContextPattern {
    std::optional<UrlPattern> remote;

    bool is_local() const { return !remote.has_value(); }
};

// One way a command is granted: from this kind of page, in a window or web
// view whose label matches one of the patterns.
struct AclResolvedCommand {
    ExecutionContextPattern context;
    std::vector<LabelPattern> windows;
    std::vector<LabelPattern> webviews;
    std::optional<std::uint64_t> scope_id;
};

struct ResolvedScope {
    std::vector<ScopeValue> allow;
    std::vector<ScopeValue> deny;
};

// Command key -> the entries granting (or denying) it, in order.
using ResolvedCommandMap = std::map<std::string, std::vector<AclResolvedCommand>, std::less<>>;

// The capability in the form the access decision consults.
class ResolvedAccessTable {
  public:
    ResolvedCommandMap allowed_commands;
    ResolvedCommandMap denied_commands;
    std::map<std::uint64_t, ResolvedScope> command_scopes;
    std::map<std::string, ResolvedScope, std::less<>> global_scopes;
    // Set when the application has its own manifest: then every command the
    // page invokes, own or framework, is decided by this table.
    bool has_app_manifest = false;
};

}  // namespace vitrine::acl
