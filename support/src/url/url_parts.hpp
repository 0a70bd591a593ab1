#pragma once

#include <string>

#include "support/url.hpp"

namespace support::url_detail {

// A URL while it is being parsed, one string per component. The path is kept
// serialised: each segment preceded by '/', so "" is the empty list and "/"
// a list of one empty segment (an opaque path is kept as it is).
struct UrlParts {
    std::string scheme;
    bool special = false;
    std::string username;
    std::string password;
    HostKind host_kind = HostKind::None;
    std::string host;
    int port = -1;
    std::string path;
    bool opaque_path = false;
    bool has_query = false;
    std::string query;
    bool has_fragment = false;
    std::string fragment;
};

// The port a special scheme uses when none is written; -1 for none.
int default_port(std::string_view scheme);

// The Url whose serialisation these parts make.
Url build_url(const UrlParts& parts);

}  // namespace support::url_detail
