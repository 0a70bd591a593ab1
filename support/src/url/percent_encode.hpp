#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace support::url_detail {

// A set of bytes to percent-encode. Every byte above 0x7E belongs to every
// set, so encoding UTF-8 text byte by byte encodes whole code points.
class EncodeSet {
  public:
    constexpr EncodeSet() {
        for (unsigned b = 0; b < 256; ++b) {
            if (b < 0x20 || b > 0x7E) {
                add(static_cast<char>(b));
            }
        }
    }
    constexpr EncodeSet with(std::string_view extra) const {
        EncodeSet result = *this;
        for (char c : extra) {
            result.add(c);
        }
        return result;
    }
    constexpr bool contains(unsigned char b) const { return (bits_[b >> 6] >> (b & 63)) & 1u; }

  private:
    constexpr void add(char c) {
        const auto b = static_cast<unsigned char>(c);
        bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
    std::array<std::uint64_t, 4> bits_{};
};

inline constexpr EncodeSet kC0ControlSet{};
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr EncodeSet kPathSet = kQuerySet.with("?^`{}");
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");

// Appends `b`, percent-encoded when it is in `set`.
inline void append_encoded(std::string& out, unsigned char b, const EncodeSet& set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (set.contains(b)) {
        const char escaped[3] = {'%', kHex[b >> 4], kHex[b & 15]};
        out.append(escaped, 3);
    } else {
        out.push_back(static_cast<char>(b));
    }
}

// Appends all of `text`, copying runs that need no encoding in one go.
inline void append_encoded(std::string& out, std::string_view text, const EncodeSet& set) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (set.contains(b)) {
            out.append(text.data() + run, i - run);
            append_encoded(out, b, set);
            run = i + 1;
        }
    }
    out.append(text.data() + run, text.size() - run);
}

// The bytes of `text` with every "%XX" (two hex digits) replaced by its byte.
std::string percent_decode(std::string_view text);

}  // namespace support::url_detail
