#pragma once

#include <string>
#include <vector>

namespace url_bench {

// One address to parse, relative to `base` when that is not empty.
struct Address {
    std::string input;
    std::string base;
};

// A fixed, varied list of realistic addresses: https panels with paths and
// queries, IPv4 and IPv6 hosts, international domains, file URLs and
// relative references against bases. The same on every run.
std::vector<Address> address_list();

}  // namespace url_bench
