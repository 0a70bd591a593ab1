#include "bridge/flat_arguments.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace vitrine::detail {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// True when some byte of `word` is zero; exact for the word as a whole.
constexpr bool has_zero_byte(std::uint64_t word) {
    return ((word - kOnes) & ~word & kHighs) != 0;
}

// True when a byte of `word` ends a plain string or cannot be in one: a
// quote, a backslash, a control character or a byte outside ASCII.
constexpr bool has_special_byte(std::uint64_t word) {
    const bool outside_ascii = (word & kHighs) != 0;
    // Below 0x20, for words already known to be ASCII.
    const bool control = ((word - kOnes * 0x20) & ~word & kHighs) != 0;
    return outside_ascii || control || has_zero_byte(word ^ (kOnes * '"')) ||
           has_zero_byte(word ^ (kOnes * '\\'));
}

constexpr bool is_special(unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
}

class FlatReader {
  public:
    explicit FlatReader(std::string_view text) : text_(text) {}

    std::optional<nlohmann::json> read() {
        nlohmann::json object = nlohmann::json::object();
        skip_blanks();
        if (!take('{')) {
            return std::nullopt;
        }
        skip_blanks();
        if (!take('}')) {
            for (;;) {
                std::string_view key;
                if (!plain_string(key)) {
                    return std::nullopt;
                }
                skip_blanks();
                if (!take(':')) {
                    return std::nullopt;
                }
                skip_blanks();
                auto value = scalar();
                if (!value) {
                    return std::nullopt;
                }
                // A repeated name keeps its last value, as the full parser does.
                object[std::string(key)] = std::move(*value);
                skip_blanks();
                if (take('}')) {
                    break;
                }
                if (!take(',')) {
                    return std::nullopt;
                }
                skip_blanks();
            }
        }
        skip_blanks();
        if (at_ != text_.size()) {
            return std::nullopt;
        }
        return object;
    }

  private:
    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // JSON's four blank characters, and no others.
    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // A string of printable ASCII without escapes; its text without quotes.
    bool plain_string(std::string_view& out) {
        if (!take('"')) {
            return false;
        }
        const std::size_t start = at_;
        const char* data = text_.data();
        std::size_t i = start;
        while (i + 8 <= text_.size()) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (has_special_byte(word)) {
                break;
            }
            i += 8;
        }
        while (i < text_.size() && !is_special(static_cast<unsigned char>(data[i]))) {
            ++i;
        }
        if (i == text_.size() || data[i] != '"') {
            return false;
        }
        out = text_.substr(start, i - start);
        at_ = i + 1;
        return true;
    }

    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    // What may stand after a value: a blank, a separator, the object's end.
    bool value_ends_here() const {
        if (at_ == text_.size()) {
            return false;
        }
        const char c = text_[at_];
        return c == ',' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    std::optional<nlohmann::json> scalar() {
        if (at_ == text_.size()) {
            return std::nullopt;
        }
        std::optional<nlohmann::json> value;
        const char c = text_[at_];
        if (c == '"') {
            std::string_view text;
            if (plain_string(text)) {
                value = nlohmann::json(std::string(text));
            }
        } else if (c >= '0' && c <= '9') {
            value = unsigned_number();
        } else if (literal("true")) {
            value = nlohmann::json(true);
        } else if (literal("false")) {
            value = nlohmann::json(false);
        } else if (literal("null")) {
            value = nlohmann::json(nullptr);
        }
        if (!value || !value_ends_here()) {
            return std::nullopt;
        }
        return value;
    }

    // "0" or a number without a leading zero, of at most 19 digits, so that it
    // always fits 64 bits unsigned: the full parser's unsigned integer.
    std::optional<nlohmann::json> unsigned_number() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            ++at_;
        }
        const std::size_t digits = at_ - start;
        if (digits > 19 || (digits > 1 && text_[start] == '0')) {
            return std::nullopt;
        }
        std::uint64_t number = 0;
        const auto parsed = std::from_chars(text_.data() + start, text_.data() + at_, number);
        if (parsed.ec != std::errc()) {
            return std::nullopt;
        }
        return nlohmann::json(number);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<nlohmann::json> read_flat_arguments(std::string_view body) {
    return FlatReader(body).read();
}

}  // namespace vitrine::detail
