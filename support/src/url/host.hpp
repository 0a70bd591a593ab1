#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/url.hpp"

namespace support::url_detail {

// The host parser: a bracketed IPv6 address, an opaque host (for URLs that
// are not special) or a domain, which may turn out to be an IPv4 address.
// Appends the serialised host to `out` and gives its kind; nullopt when the
// host is not valid (`out` then holds a partial host).
std::optional<HostKind> parse_host(std::string_view input, bool is_opaque, std::string& out);

// Appends `input` when it is an IPv4 address in its own serialised form
// (four canonical decimal numbers, a trailing dot allowed and dropped); false,
// with `out` as it was, for anything else, which the full parser then reads.
bool append_dotted_decimal(std::string_view input, std::string& out);

// Domain to ASCII with the non-strict options, appended to `out`; false on
// failure.
bool domain_to_ascii(std::string_view domain, std::string& out);

}  // namespace support::url_detail
