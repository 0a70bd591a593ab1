#pragma once

#include <optional>
#include <string_view>

#include "shared_signin/record.hpp"

namespace orvan::shared_signin {

// The strict reader of a stored record: an object with each of the four keys
// exactly once (others skipped) or a four-element array, integers without
// fraction or exponent and in range, only white space around the value; then
// the record rules with v == 1. nullopt for anything else.
std::optional<SharedRecord> parse_shared_record(std::string_view text);

}  // namespace orvan::shared_signin
