#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vitrine::detail {

// Reads the shape nearly every call has: one object of named values that are
// plain ASCII strings without escapes, unsigned integers, true, false or null.
// An installer piece is such an object with one very long string, which this
// reader checks eight bytes at a time and copies once. Anything else gives
// nullopt, and the caller reads the body with the full parser; whenever this
// gives a value, it is the value the full parser would give.
std::optional<nlohmann::json> read_flat_arguments(std::string_view body);

}  // namespace vitrine::detail
