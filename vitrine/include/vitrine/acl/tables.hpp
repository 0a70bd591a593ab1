#pragma once

#include <memory>

#include "vitrine/acl/manifest.hpp"
#include "vitrine/acl/resolved_table.hpp"

namespace vitrine::acl {

// The access-control data of an application: its manifests and the resolved
// table that the command bridge consults for every invoke.
struct Tables {
    ManifestMap manifests;
    std::shared_ptr<const ResolvedAccessTable> resolved;
};

}  // namespace vitrine::acl
