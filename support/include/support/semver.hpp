#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/expected.hpp"

namespace support {

// A version by the Semantic Versioning 2.0.0 rules:
// MAJOR.MINOR.PATCH[-PRE.RELEASE][+BUILD.METADATA].
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;  // without the leading '-', empty when none
    std::string build;        // without the leading '+', empty when none

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Fails, with a message naming the text, on anything that is not a semantic
// version: missing or extra numbers, leading zeros, empty or invalid
// identifiers, numbers beyond 64 bits.
Expected<SemanticVersion> parse_semver(std::string_view text);

}  // namespace support
