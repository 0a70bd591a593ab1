/*
 * Parses a URL host and appends its serialised form to the output. Bracketed input is read as IPv6
 * pieces and written back in compressed form, and an opaque host is only checked and
 * percent-encoded. Other input first tries the plain dotted-decimal shortcut, then becomes an
 * ASCII domain. If that domain's last label is a number, it must parse as IPv4, and the address
 * replaces the domain text already appended.
 */
#include <array>
#include <cstdint>

#include "host.hpp"
#include "percent_encode.hpp"
#include "support/text/ascii.hpp"

namespace support::url_detail {
namespace {

// '%' is not in the list, so escapes already present in an opaque host pass.
bool is_forbidden_host_byte(char c) {
    switch (c) {
        case '\0':
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

// Values past 2^32 are clamped: they fail every later range check anyway, and
// the clamp keeps arbitrarily long digit strings from overflowing.
constexpr std::uint64_t kNumberCap = std::uint64_t{1} << 33;

// One dotted part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) {
        return std::nullopt;
    }
    unsigned radix = 10;
    // "0x" alone leaves no digits and reads as 0, while a lone "0" stays decimal.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : input) {
        const int digit = text::hex_digit_value(c);
        // The radix test refuses '8' in an octal part and 'a' in a decimal one.
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) {
            return std::nullopt;
        }
        value = value * radix + static_cast<unsigned>(digit);
        if (value > kNumberCap) {
            value = kNumberCap;
        }
    }
    return value;
}

// The last dotted part (ignoring one trailing dot) is a number, so the host
// is meant as an IPv4 address and must parse as one.
bool ends_in_a_number(std::string_view input) {
    if (!input.empty() && input.back() == '.') {
        input.remove_suffix(1);
        if (input.empty()) {
            return false;
        }
    }
    const std::size_t dot = input.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
    // Every IPv4 number, decimal, octal or "0x" hexadecimal, starts with a
    // digit: most domains are ruled out by their last label's first byte.
    if (last.empty() || !text::is_ascii_digit(last.front())) {
        return false;
    }
    bool all_digits = true;
    for (char c : last) {
        all_digits = all_digits && text::is_ascii_digit(c);
    }
    return all_digits || parse_ipv4_number(last).has_value();
}

// Digits are produced lowest first and written in reverse; the do-while makes 0 come out as "0".
// Ten places hold any 32-bit value.
void append_decimal(std::string& out, unsigned value) {
    char digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        out.push_back(digits[--count]);
    }
}

void serialize_ipv4(std::uint32_t address, std::string& out) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        append_decimal(out, (address >> shift) & 0xff);
        if (shift > 0) {
            out.push_back('.');
        }
    }
}

// Accepts one to four parts, the last of which fills all the bytes the others leave: "127.1" has
// two parts, so 1 may take 24 bits and the result is 127.0.0.1.
std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
    if (!input.empty() && input.back() == '.') {
        input.remove_suffix(1);
    }
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    while (true) {
        const std::size_t dot = input.find('.');
        // Checked before storing, so a fifth part never writes past the array.
        if (count == numbers.size()) {
            return std::nullopt;
        }
        const auto number = parse_ipv4_number(input.substr(0, dot));
        if (!number) {
            return std::nullopt;
        }
        numbers[count++] = *number;
        if (dot == std::string_view::npos) {
            break;
        }
        input.remove_prefix(dot + 1);
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) {
            return std::nullopt;
        }
    }
    const std::uint64_t last = numbers[count - 1];
    // The limit is 256 for four parts and 2^32 for one. Together with the 255 check above, it
    // keeps the parts from overlapping and the final cast from losing bits.
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) {
        return std::nullopt;
    }
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        address += numbers[i] << (8 * (3 - i));
    }
    return static_cast<std::uint32_t>(address);
}

using Ipv6Pieces = std::array<std::uint16_t, 8>;

// Reads an embedded dotted-quad into pieces[at] and pieces[at + 1].
bool parse_embedded_ipv4(std::string_view input, Ipv6Pieces& pieces, std::size_t at) {
    // The address needs two pieces, so it can start at index 6 at the latest.
    if (at > 6) {
        return false;
    }
    std::size_t pointer = 0;
    int numbers_seen = 0;
    while (pointer < input.size()) {
        int value = -1;
        if (numbers_seen > 0) {
            if (input[pointer] != '.' || numbers_seen >= 4) {
                return false;
            }
            ++pointer;
        }
        if (pointer >= input.size() || !text::is_ascii_digit(input[pointer])) {
            return false;
        }
        while (pointer < input.size() && text::is_ascii_digit(input[pointer])) {
            const int digit = input[pointer] - '0';
            if (value == -1) {
                value = digit;
            } else if (value == 0) {
                // A digit after a leading zero, as in "01", is refused.
                return false;
            } else {
                value = value * 10 + digit;
            }
            if (value > 255) {
                return false;
            }
            ++pointer;
        }
        // Two numbers share a piece, which must start as zero: 192 then 168 gives 0xC0, then
        // 0xC0A8.
        pieces[at] = static_cast<std::uint16_t>(pieces[at] * 0x100 + value);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
            ++at;
        }
    }
    return numbers_seen == 4;
}

std::optional<Ipv6Pieces> parse_ipv6(std::string_view input) {
    Ipv6Pieces pieces{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    // Reads past the end give NUL, so looking ahead needs no bounds check of its own.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    if (at(0) == ':') {
        if (at(1) != ':') {
            return std::nullopt;
        }
        pointer = 2;
        // "::" stands for at least one zero piece, so the index skips one; `compress` then marks
        // the first piece after the gap.
        compress = ++piece_index;
    }
    while (pointer < input.size()) {
        // Keeps the piece writes below within the array.
        if (piece_index == 8) {
            return std::nullopt;
        }
        if (input[pointer] == ':') {
            if (compress) {
                return std::nullopt;
            }
            ++pointer;
            compress = ++piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && pointer < input.size() && text::hex_digit_value(input[pointer]) >= 0) {
            value = value * 0x10 + static_cast<unsigned>(text::hex_digit_value(input[pointer]));
            ++pointer;
            ++length;
        }
        // The digits just read as hexadecimal were really decimal, so the embedded parser starts
        // again from the first of them.
        if (at(pointer) == '.') {
            if (length == 0 ||
                !parse_embedded_ipv4(input.substr(pointer - length), pieces, piece_index)) {
                return std::nullopt;
            }
            piece_index += 2;
            pointer = input.size();
            break;
        }
        if (at(pointer) == ':') {
            ++pointer;
            // A single colon at the end is refused, but in "1::" a second colon follows and the
            // next round records the gap.
            if (pointer >= input.size()) {
                return std::nullopt;
            }
        } else if (pointer < input.size()) {
            return std::nullopt;
        }
        pieces[piece_index++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // Moves the pieces after the gap to the end, last one first, and swaps zeros into their
        // place. "1::2:3" is stored as 1, 0, 2, 3 with `compress` at 2, so 3 goes to index 7 and 2
        // to index 6.
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(pieces[piece_index], pieces[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return pieces;
}

void serialize_ipv6(const Ipv6Pieces& pieces, std::string& out) {
    // The first longest run of two or more zero pieces is written as "::".
    std::size_t best_start = 8;
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t j = i;
        while (j < 8 && pieces[j] == 0) {
            ++j;
        }
        // The strict comparison keeps the earlier of two equal runs, and a lone zero cannot beat
        // the initial length of 1.
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('[');
    bool ignore_zero = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && pieces[i] == 0) {
            continue;
        }
        // Ends the skipping, so a zero piece after the compressed run is written as "0".
        ignore_zero = false;
        if (i == best_start) {
            // The piece before the run has already written its own colon, so one more completes
            // the "::"; at index 0 both are needed.
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned nibble = (pieces[i] >> shift) & 0xf;
            // Drops leading zeros, so 0x0db8 becomes "db8", but always writes the last digit.
            if (nibble != 0 || started || shift == 0) {
                out.push_back(kHex[nibble]);
                started = true;
            }
        }
        if (i != 7) {
            out.push_back(':');
        }
    }
    out.push_back(']');
}

std::optional<HostKind> parse_opaque_host(std::string_view input, std::string& out) {
    for (char c : input) {
        if (is_forbidden_host_byte(c)) {
            return std::nullopt;
        }
    }
    append_encoded(out, input, kC0ControlSet);
    return input.empty() ? HostKind::Empty : HostKind::Opaque;
}

}  // namespace

std::optional<HostKind> parse_host(std::string_view input, bool is_opaque, std::string& out) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') {
            return std::nullopt;
        }
        const auto pieces = parse_ipv6(input.substr(1, input.size() - 2));
        if (!pieces) {
            return std::nullopt;
        }
        serialize_ipv6(*pieces, out);
        return HostKind::Ipv6;
    }
    if (is_opaque) {
        return parse_opaque_host(input, out);
    }
    if (append_dotted_decimal(input, out)) {
        return HostKind::Ipv4;
    }
    // `out` may already hold text, so the new host is found by its offset.
    const std::size_t start = out.size();
    const bool ascii = input.find('%') == std::string_view::npos
                           ? domain_to_ascii(input, out)
                           : domain_to_ascii(percent_decode(input), out);
    if (!ascii) {
        return std::nullopt;
    }
    const std::string_view domain = std::string_view(out).substr(start);
    if (ends_in_a_number(domain)) {
        const auto address = parse_ipv4(domain);
        if (!address) {
            return std::nullopt;
        }
        out.resize(start);
        serialize_ipv4(*address, out);
        return HostKind::Ipv4;
    }
    return HostKind::Domain;
}

}  // namespace support::url_detail
