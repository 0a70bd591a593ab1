/*
 * Decodes, validates, repairs and writes UTF-8. Decoding and validation share one table of lead
 * bytes, so they accept the same sequences. Repair walks the text with the decoder, copies
 * well-formed sequences unchanged and writes a replacement character for each ill-formed one.
 */
#include "support/text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace support::text {
namespace {

struct LeadByte {
    int continuation_count;  // -1: not a valid lead byte
    unsigned char second_min;
    unsigned char second_max;
    char32_t initial_bits;
};

// The lead byte fixes the length and the allowed range of the second byte,
// which is what excludes overlong forms, surrogates and values past U+10FFFF.
LeadByte classify(unsigned char lead) {
    // C0 and C1 fall through to the invalid case: they could only spell ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x80, 0xBF, lead & 0x1Fu};
    // E0 A0 80 is U+0800, the first code point that needs three bytes; a smaller second byte would
    // be overlong.
    if (lead == 0xE0)
        return {2, 0xA0, 0xBF, lead & 0x0Fu};
    // ED A0 80 would be U+D800, the first surrogate.
    if (lead == 0xED)
        return {2, 0x80, 0x9F, lead & 0x0Fu};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2, 0x80, 0xBF, lead & 0x0Fu};
    if (lead == 0xF0)
        return {3, 0x90, 0xBF, lead & 0x07u};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3, 0x80, 0xBF, lead & 0x07u};
    // F4 8F BF BF is U+10FFFF, the last code point.
    if (lead == 0xF4)
        return {3, 0x80, 0x8F, lead & 0x07u};
    return {-1, 0, 0, 0};
}

}  // namespace

// `at` must be inside the text. On failure the length covers the lead and the continuation bytes
// accepted so far, but not the offending byte, so a caller resumes there: E2 82 41 gives length 2,
// and 41 is then read as 'A'.
Utf8Sequence decode_utf8_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    const LeadByte kind = classify(lead);
    if (kind.continuation_count < 0) {
        return {kReplacementCharacter, 1, false};
    }
    char32_t code_point = kind.initial_bits;
    std::size_t length = 1;
    for (int k = 0; k < kind.continuation_count; ++k) {
        if (at + length >= text.size()) {
            return {kReplacementCharacter, length, false};
        }
        const auto next = static_cast<unsigned char>(text[at + length]);
        const unsigned char low = k == 0 ? kind.second_min : 0x80;
        const unsigned char high = k == 0 ? kind.second_max : 0xBF;
        if (next < low || next > high) {
            return {kReplacementCharacter, length, false};
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code_point = (code_point << 6) | (next & 0x3Fu);
        ++length;
    }
    return {code_point, length, true};
}

bool is_valid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        // Mostly-ASCII text passes eight ASCII bytes at a time.
        std::uint64_t word = 0;
        // The copy lets `at` have any alignment, and the mask tests the top bit of all eight bytes
        // at once.
        if (at + 8 <= text.size() &&
            (std::memcpy(&word, bytes + at, 8), (word & 0x8080808080808080u) == 0)) {
            at += 8;
            continue;
        }
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const LeadByte kind = classify(bytes[at]);
        const auto length = static_cast<std::size_t>(kind.continuation_count) + 1;
        // The order matters: an invalid lead makes the length 0, and the size test must pass
        // before bytes[at + 1] is read.
        if (kind.continuation_count < 0 || text.size() - at < length ||
            bytes[at + 1] < kind.second_min || bytes[at + 1] > kind.second_max) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[at + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

std::string repair_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Sequence sequence = decode_utf8_at(text, at);
        if (sequence.well_formed) {
            out.append(text.substr(at, sequence.length));
        } else {
            append_utf8(out, kReplacementCharacter);
        }
        // The length is at least 1 even for ill-formed input, so the loop always advances.
        at += sequence.length;
    }
    return out;
}

// `cp` must be a Unicode scalar value, as neither surrogates nor the upper limit are checked here.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace support::text
