#pragma once

#include <optional>
#include <string_view>

#include "support/url.hpp"

namespace support {

// The parser's way in and out of a Url's record.
class UrlBuilder {
  public:
    static Url from_record(url_detail::UrlRecord&& record) {
        Url url;
        url.r_ = std::move(record);
        return url;
    }
    static const url_detail::UrlRecord& record_of(const Url& url) { return url.r_; }
};

namespace url_detail {

// What the parser needs to know of a (lower-case) scheme.
struct SchemeFacts {
    bool special = false;
    bool file = false;
    int default_port = -1;  // the port used when none is written; -1 for none
};
SchemeFacts scheme_facts(std::string_view scheme);

// parse_url without its shortcut for the common "scheme://host[:port]"
// start: every byte read by the states. The two must always agree, which
// the tests and the fuzzer hold them to.
std::optional<Url> parse_url_by_states(std::string_view input, const Url* base = nullptr);

}  // namespace url_detail
}  // namespace support
