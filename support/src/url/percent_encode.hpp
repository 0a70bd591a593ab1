#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace support::url_detail {

// The index of the first byte of `text` from `from` on whose entry in
// `table` is not zero, or text.size(). While none is, eight bytes are passed
// over at once: their entries ORed together are zero.
template <class Entry>
inline std::size_t first_with_entry(const std::array<Entry, 256>& table, std::string_view text,
                                    std::size_t from) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const auto entry = [&](std::size_t k) { return static_cast<unsigned>(table[p[i + k]]); };
        if ((entry(0) | entry(1) | entry(2) | entry(3) | entry(4) | entry(5) | entry(6) |
             entry(7)) != 0) {
            break;
        }
    }
    while (i < text.size() && table[p[i]] == Entry{}) {
        ++i;
    }
    return i;
}

// A set of bytes, kept as a table so that a lookup is one load.
class ByteSet {
  public:
    constexpr ByteSet() = default;
    constexpr explicit ByteSet(std::string_view bytes) { add(bytes); }
    constexpr ByteSet with(std::string_view extra) const {
        ByteSet result = *this;
        result.add(extra);
        return result;
    }
    constexpr ByteSet with_range(unsigned from, unsigned to) const {
        ByteSet result = *this;
        result.add_range(from, to);
        return result;
    }
    constexpr ByteSet inverse() const {
        ByteSet result;
        for (unsigned b = 0; b < 256; ++b) {
            result.members_[b] = !members_[b];
        }
        return result;
    }
    constexpr bool contains(unsigned char b) const { return members_[b]; }
    // The index of the first byte of `text` from `from` on that is in the
    // set, or text.size().
    std::size_t find_first_in(std::string_view text, std::size_t from) const {
        return first_with_entry(members_, text, from);
    }

  protected:
    constexpr void add(std::string_view bytes) {
        for (char c : bytes) {
            members_[static_cast<unsigned char>(c)] = true;
        }
    }
    constexpr void add_range(unsigned from, unsigned to) {
        for (unsigned b = from; b <= to; ++b) {
            members_[b] = true;
        }
    }

  private:
    std::array<bool, 256> members_{};
};

// A set of bytes to percent-encode. Every byte above 0x7E belongs to every
// set, so encoding UTF-8 text byte by byte encodes whole code points.
class EncodeSet : public ByteSet {
  public:
    constexpr EncodeSet() {
        add_range(0x00, 0x1f);
        add_range(0x7f, 0xff);
    }
    constexpr EncodeSet with(std::string_view extra) const {
        EncodeSet result = *this;
        result.add(extra);
        return result;
    }
};

inline constexpr EncodeSet kC0ControlSet{};
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr EncodeSet kPathSet = kQuerySet.with("?^`{}");
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");

// Appends `b` as "%XX".
inline void append_escaped(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char escaped[3] = {'%', kHex[b >> 4], kHex[b & 15]};
    out.append(escaped, 3);
}

// Appends `b`, percent-encoded when it is in `set`.
inline void append_encoded(std::string& out, unsigned char b, const EncodeSet& set) {
    if (set.contains(b)) {
        append_escaped(out, b);
    } else {
        out.push_back(static_cast<char>(b));
    }
}

// How one parser state treats each byte of a run: copies it, percent-encodes
// it, or ends the run there (ending takes precedence over encoding).
class RunTable {
  public:
    enum Action : std::uint8_t { kCopy, kEncode, kStop };

    constexpr RunTable(const EncodeSet& encode, std::string_view stops) {
        for (unsigned b = 0; b < 256; ++b) {
            actions_[b] = encode.contains(static_cast<unsigned char>(b)) ? kEncode : kCopy;
        }
        for (char c : stops) {
            actions_[static_cast<unsigned char>(c)] = kStop;
        }
    }
    constexpr Action operator[](unsigned char b) const { return actions_[b]; }
    // The index of the first byte of `text` from `from` on that is not
    // simply copied (copying is action 0), or text.size().
    std::size_t skip_copies(std::string_view text, std::size_t from) const {
        static_assert(kCopy == 0);
        return first_with_entry(actions_, text, from);
    }

  private:
    std::array<Action, 256> actions_{};
};

// Appends `text` up to its first byte that `table` stops at, copying runs
// that need no encoding in one go; gives how many bytes of `text` it took.
inline std::size_t append_encoded_run(std::string& out, std::string_view text,
                                      const RunTable& table) {
    std::size_t run = 0;
    for (std::size_t i = table.skip_copies(text, 0); i < text.size();
         i = table.skip_copies(text, i)) {
        const auto b = static_cast<unsigned char>(text[i]);
        out.append(text.data() + run, i - run);
        if (table[b] == RunTable::kStop) {
            return i;
        }
        append_escaped(out, b);
        run = ++i;
    }
    out.append(text.data() + run, text.size() - run);
    return text.size();
}

// Appends all of `text`, percent-encoding the bytes in `set`.
inline void append_encoded(std::string& out, std::string_view text, const EncodeSet& set) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (set.contains(b)) {
            out.append(text.data() + run, i - run);
            append_escaped(out, b);
            run = i + 1;
        }
    }
    out.append(text.data() + run, text.size() - run);
}

// The bytes of `text` with every "%XX" (two hex digits) replaced by its byte.
std::string percent_decode(std::string_view text);

}  // namespace support::url_detail
