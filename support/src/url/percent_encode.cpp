/*
 * Turns percent-escapes back into bytes in one pass; a '%' without two hex digits after it is kept
 * as it stands, so malformed input is never an error.
 */
#include "percent_encode.hpp"

#include "support/text/ascii.hpp"

namespace support::url_detail {

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = text::hex_digit_value(text[i + 1]);
            const int low = text::hex_digit_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // With the loop's own step this passes the whole escape, so "%2541" gives "%41"
                // and is not decoded twice.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace support::url_detail
