// The common IPv4 spelling, four decimal numbers of at most 255 with no
// leading zeros, is already its own serialisation: recognising it in one
// pass spares the domain processing and the general number parser.
#include "host.hpp"

namespace support::url_detail {
namespace {

unsigned digit_at(const char* p) {
    return static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
}

// Reads one number of a canonical dotted quad at `p`: 0-255 written without
// leading zeros; null when there is none.
const char* read_canonical_octet(const char* p, const char* end) {
    if (p == end || digit_at(p) > 9) {
        return nullptr;
    }
    const unsigned first = digit_at(p++);
    if (p == end || digit_at(p) > 9) {
        return p;
    }
    if (first == 0) {
        return nullptr;
    }
    const unsigned two = first * 10 + digit_at(p++);
    if (p == end || digit_at(p) > 9) {
        return p;
    }
    return two * 10 + digit_at(p) <= 255 ? p + 1 : nullptr;
}

}  // namespace

bool append_dotted_decimal(std::string_view input, std::string& out) {
    if (!input.empty() && input.back() == '.') {
        input.remove_suffix(1);
    }
    const char* p = input.data();
    const char* const end = p + input.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.') {
                return false;
            }
            ++p;
        }
        p = read_canonical_octet(p, end);
        if (p == nullptr) {
            return false;
        }
    }
    if (p != end) {
        return false;
    }
    out += input;
    return true;
}

}  // namespace support::url_detail
