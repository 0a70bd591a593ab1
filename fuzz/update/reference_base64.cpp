/*
 * Decodes base64 by shifting six bits per symbol into an accumulator and taking a byte out
 * whenever eight are there.
 */
#include "reference_base64.hpp"

namespace orvan::reference {
namespace {

constexpr int kSkipped = -1;
constexpr int kInvalid = -2;

int symbol_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    switch (c) {
        case '+':
            return 62;
        case '/':
            return 63;
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            return kSkipped;
        default:
            return kInvalid;
    }
}

}  // namespace

support::Expected<std::vector<std::uint8_t>> decode_base64_piece(std::string_view data) {
    std::vector<std::uint8_t> bytes;
    // Four symbols give at most three bytes; the extra three cover a partial group.
    bytes.reserve(data.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (const char c : data) {
        // Padding ends the decoding, and nothing after it is looked at.
        if (c == '=') {
            break;
        }
        const int value = symbol_value(static_cast<unsigned char>(c));
        if (value == kSkipped) {
            continue;
        }
        if (value == kInvalid) {
            return support::unexpected("bad base64");
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bit_count += 6;
        // For "TW" the values 19 and 22 make 12 bits, 1238; shifting right by 4 gives 77, 'M', and
        // the low 4 bits wait for the next symbol.
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
            bits &= (1u << bit_count) - 1;
        }
    }
    // Fewer than eight leftover bits are dropped, so "TQ" and "TQ==" both give "M".
    return bytes;
}

}  // namespace orvan::reference
