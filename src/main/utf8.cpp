#include "main/utf8.hpp"

namespace orvan {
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
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x80, 0xBF, lead & 0x1Fu};
    if (lead == 0xE0)
        return {2, 0xA0, 0xBF, lead & 0x0Fu};
    if (lead == 0xED)
        return {2, 0x80, 0x9F, lead & 0x0Fu};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2, 0x80, 0xBF, lead & 0x0Fu};
    if (lead == 0xF0)
        return {3, 0x90, 0xBF, lead & 0x07u};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3, 0x80, 0xBF, lead & 0x07u};
    if (lead == 0xF4)
        return {3, 0x80, 0x8F, lead & 0x07u};
    return {-1, 0, 0, 0};
}

}  // namespace

std::u32string decode_utf8_lossy(std::string_view bytes) {
    bool replaced = false;
    return decode_utf8(bytes, replaced);
}

bool is_valid_utf8(std::string_view bytes) {
    bool replaced = false;
    decode_utf8(bytes, replaced);
    return !replaced;
}

std::u32string decode_utf8(std::string_view bytes, bool& replaced) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const LeadByte kind = classify(lead);
        ++i;
        if (kind.continuation_count < 0) {
            out.push_back(kReplacementCharacter);
            replaced = true;
            continue;
        }
        char32_t code_point = kind.initial_bits;
        bool complete = true;
        for (int k = 0; k < kind.continuation_count; ++k) {
            if (i >= bytes.size()) {
                complete = false;
                break;
            }
            const auto next = static_cast<unsigned char>(bytes[i]);
            const unsigned char low = k == 0 ? kind.second_min : 0x80;
            const unsigned char high = k == 0 ? kind.second_max : 0xBF;
            if (next < low || next > high) {
                complete = false;
                break;
            }
            code_point = (code_point << 6) | (next & 0x3Fu);
            ++i;
        }
        out.push_back(complete ? code_point : kReplacementCharacter);
        replaced = replaced || !complete;
    }
    return out;
}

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

}  // namespace orvan
