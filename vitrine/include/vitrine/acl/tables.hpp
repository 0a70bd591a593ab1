#pragma once

// Placeholder until the access-control types land: the manifest map and the
// resolved access table that the access decision consults.
#include <memory>

namespace vitrine::acl {

class ResolvedAccessTable;

struct Tables {
    std::shared_ptr<const ResolvedAccessTable> resolved;
};

}  // namespace vitrine::acl
