#pragma once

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

// The port a special scheme uses when none is written; -1 for none.
int default_port(std::string_view scheme);

}  // namespace url_detail
}  // namespace support
