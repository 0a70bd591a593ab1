#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/expected.hpp"

namespace vitrine::process_detail {

// The "NAME=value" entries a child gets: this process's environment with the
// overrides set on top (a later override of the same name wins). Fails on a
// name that is empty or holds '=' or NUL, or a value holding NUL.
support::Expected<std::vector<std::string>> child_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides);

}  // namespace vitrine::process_detail
