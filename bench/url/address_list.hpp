#pragma once

#include <string>
#include <vector>

namespace url_bench {

// What an address mainly exercises, for figures by kind.
enum class Kind { Https, Ipv4, Ipv6, Idn, Relative, DotSegments };

// The kinds in report order, and each one's name on a benchmark row.
inline constexpr Kind kKinds[] = {Kind::Https, Kind::Ipv4,     Kind::Ipv6,
                                  Kind::Idn,   Kind::Relative, Kind::DotSegments};
const char* kind_name(Kind kind);

// One address to parse, relative to `base` when that is not empty.
struct Address {
    std::string input;
    std::string base;
    Kind kind = Kind::Https;
};

// A fixed, varied list of realistic addresses: https panels with paths and
// queries, IPv4 and IPv6 hosts, international domains, file URLs and
// relative references against bases. The same on every run.
std::vector<Address> address_list();

}  // namespace url_bench
