// The common IPv4 spelling, four decimal numbers of at most 255 with no
// leading zeros, is already its own serialisation: recognising it in one
// pass spares the domain processing and the general number parser.
#include "host.hpp"

#include "support/text/ascii.hpp"

namespace support::url_detail {
namespace {

// Reads one number of a canonical dotted quad at `at`; false unless it is
// 0-255 written without leading zeros.
bool read_canonical_octet(std::string_view input, std::size_t& at) {
    const std::size_t start = at;
    unsigned value = 0;
    while (at < input.size() && text::is_ascii_digit(input[at]) && at - start < 3) {
        value = value * 10 + static_cast<unsigned>(input[at] - '0');
        ++at;
    }
    const std::size_t length = at - start;
    return length > 0 && value <= 255 && (length == 1 || input[start] != '0');
}

}  // namespace

bool append_dotted_decimal(std::string_view input, std::string& out) {
    if (!input.empty() && input.back() == '.') {
        input.remove_suffix(1);
    }
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= input.size() || input[at] != '.') {
                return false;
            }
            ++at;
        }
        if (!read_canonical_octet(input, at)) {
            return false;
        }
    }
    if (at != input.size()) {
        return false;
    }
    out += input;
    return true;
}

}  // namespace support::url_detail
