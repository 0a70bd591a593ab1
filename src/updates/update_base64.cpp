#include "updates/update_base64.hpp"

#include <array>

#include "support/text/ascii.hpp"

namespace orvan {
namespace {

// Any bit at or above bit 24 marks a byte that is not a symbol; the fast
// path ORs four entries and checks those bits once per group.
constexpr std::uint32_t kNotASymbol = 0x80000000u;
constexpr std::uint32_t kBlank = 0x40000000u;
constexpr std::uint32_t kPad = 0x20000000u;
constexpr std::uint32_t kInvalid = 0x10000000u;

constexpr int symbol_value(unsigned char byte) {
    const auto c = static_cast<char>(byte);
    if (support::text::is_ascii_upper(c)) {
        return c - 'A';
    }
    if (support::text::is_ascii_lower(c)) {
        return c - 'a' + 26;
    }
    if (support::text::is_ascii_digit(c)) {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

constexpr std::uint32_t non_symbol_class(unsigned char c) {
    switch (c) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            return kNotASymbol | kBlank;
        case '=':
            return kNotASymbol | kPad;
        default:
            return kNotASymbol | kInvalid;
    }
}

// One table per position in a group of four: the symbol's six bits already
// shifted into place, so a whole group is four loads and three ORs.
using Table = std::array<std::uint32_t, 256>;

constexpr Table make_table(int shift) {
    Table table{};
    for (int c = 0; c < 256; ++c) {
        const int value = symbol_value(static_cast<unsigned char>(c));
        table[static_cast<std::size_t>(c)] = value < 0
                                                 ? non_symbol_class(static_cast<unsigned char>(c))
                                                 : static_cast<std::uint32_t>(value) << shift;
    }
    return table;
}

constexpr Table kFirst = make_table(18);
constexpr Table kSecond = make_table(12);
constexpr Table kThird = make_table(6);
constexpr Table kFourth = make_table(0);

// Decodes whole groups of four symbols from `in` while they come; returns
// how many input bytes it consumed and advances `out` past what it wrote.
std::size_t decode_whole_groups(const unsigned char* in, std::size_t size, std::uint8_t*& out) {
    std::size_t at = 0;
    while (size - at >= 4) {
        const std::uint32_t group =
            kFirst[in[at]] | kSecond[in[at + 1]] | kThird[in[at + 2]] | kFourth[in[at + 3]];
        if ((group & kNotASymbol) != 0) {
            break;
        }
        out[0] = static_cast<std::uint8_t>(group >> 16);
        out[1] = static_cast<std::uint8_t>(group >> 8);
        out[2] = static_cast<std::uint8_t>(group);
        out += 3;
        at += 4;
    }
    return at;
}

// The symbols of the group in progress, gathered one at a time across
// blanks; whole groups go out as three bytes.
class PartialGroup {
  public:
    // False when a group was completed (and written), so the caller may go
    // back to whole groups.
    bool add(std::uint32_t value, std::uint8_t*& out) {
        bits_ = (bits_ << 6) | value;
        if (++count_ < 4) {
            return true;
        }
        out[0] = static_cast<std::uint8_t>(bits_ >> 16);
        out[1] = static_cast<std::uint8_t>(bits_ >> 8);
        out[2] = static_cast<std::uint8_t>(bits_);
        out += 3;
        bits_ = 0;
        count_ = 0;
        return false;
    }
    // The bytes of a short final group: two symbols give one byte, three
    // give two; the bits left over are dropped.
    void finish(std::uint8_t*& out) const {
        if (count_ >= 2) {
            *out++ = static_cast<std::uint8_t>(bits_ >> (6 * count_ - 8));
        }
        if (count_ == 3) {
            *out++ = static_cast<std::uint8_t>(bits_ >> 2);
        }
    }

  private:
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

}  // namespace

support::Expected<std::vector<std::uint8_t>> decode_base64_piece(std::string_view data) {
    std::vector<std::uint8_t> bytes(data.size() / 4 * 3 + 3);
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::uint8_t* out = bytes.data();
    PartialGroup partial;
    bool in_group = false;
    for (std::size_t at = 0; at < data.size();) {
        if (!in_group) {
            at += decode_whole_groups(in + at, data.size() - at, out);
            if (at == data.size()) {
                break;
            }
        }
        const std::uint32_t value = kFourth[in[at++]];
        if ((value & kNotASymbol) == 0) {
            in_group = partial.add(value, out);
        } else if ((value & kPad) != 0) {
            break;
        } else if ((value & kInvalid) != 0) {
            return support::unexpected("bad base64");
        }
    }
    partial.finish(out);
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

}  // namespace orvan
