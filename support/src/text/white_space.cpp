/*
 * Trims Unicode white space from both ends, decoding whole sequences and stopping at the first
 * that is ill-formed or not a space.
 */
#include "support/text/white_space.hpp"

#include "support/text/utf8.hpp"

namespace support::text {
namespace {

// Start of the UTF-8 sequence that ends just before `end`.
std::size_t sequence_start_before(std::string_view text, std::size_t end) {
    // `end` must be at least 1; the walk back covers at most four bytes.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && is_utf8_continuation(text[start])) {
        --start;
    }
    return start;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Sequence sequence = decode_utf8_at(text, begin);
        if (!sequence.well_formed || !is_white_space(sequence.code_point)) {
            break;
        }
        begin += sequence.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = sequence_start_before(text, end);
        const Utf8Sequence sequence = decode_utf8_at(text, start);
        // A sequence ending before `end` leaves stray bytes after it: in 20 80 the space at 0 has
        // length 1, so nothing is trimmed.
        if (!sequence.well_formed || start + sequence.length != end ||
            !is_white_space(sequence.code_point)) {
            break;
        }
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace support::text
