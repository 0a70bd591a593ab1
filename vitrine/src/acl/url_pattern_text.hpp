#pragma once

#include <string_view>

#include "support/expected.hpp"
#include "vitrine/acl/url_pattern.hpp"

namespace vitrine::acl::detail {

// Splits a constructor string into its components and canonicalises their
// literal text; components the text leaves out get their defaults (see
// UrlPattern). Fails on syntax outside the supported subset.
support::Expected<UrlPattern::Components> parse_constructor_string(std::string_view text);

bool protocol_is_special(std::string_view protocol);

}  // namespace vitrine::acl::detail
