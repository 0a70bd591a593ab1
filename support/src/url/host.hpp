#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/url.hpp"

namespace support::url_detail {

struct ParsedHost {
    HostKind kind = HostKind::None;
    std::string serialized;
};

// The host parser: a bracketed IPv6 address, an opaque host (for URLs that
// are not special) or a domain, which may turn out to be an IPv4 address.
std::optional<ParsedHost> parse_host(std::string input, bool is_opaque);

// Domain to ASCII with the non-strict options; nullopt on failure.
std::optional<std::string> domain_to_ascii(std::string domain);

}  // namespace support::url_detail
