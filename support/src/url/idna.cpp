// Domain to ASCII: ASCII domains without Punycode labels are only lower-cased
// (UTS #46 maps nothing else in ASCII with these options); everything else goes
// through ICU's UTS #46 processing.
#include <unicode/uidna.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host.hpp"
#include "percent_encode.hpp"
#include "support/text/ascii.hpp"
#include "support/text/utf8.hpp"

namespace support::url_detail {
namespace {

// The forbidden domain code points that can appear in ASCII: the forbidden
// host code points, C0 controls, '%' and DEL.
constexpr ByteSet kForbiddenDomainBytes =
    ByteSet(" #%/:<>?@[\\]^|").with_range(0x00, 0x1f).with_range(0x7f, 0x7f);

bool starts_with_ace_prefix(std::string_view label) {
    return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') &&
           (label[1] == 'n' || label[1] == 'N') && label[2] == '-' && label[3] == '-';
}

template <class Visit>
bool every_label(std::string_view domain, Visit visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = domain.find('.', start);
        if (!visit(domain.substr(start, dot - start))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        start = dot + 1;
    }
}

// Decodes the Punycode after "xn--" into code points; nullopt when invalid.
std::optional<std::vector<std::uint32_t>> decode_punycode(std::string_view input) {
    constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
    std::vector<std::uint32_t> output;
    const std::size_t delimiter = input.rfind('-');
    std::size_t in = 0;
    if (delimiter != std::string_view::npos) {
        for (std::size_t i = 0; i < delimiter; ++i) {
            output.push_back(static_cast<unsigned char>(input[i]));
        }
        in = delimiter + 1;
    }
    std::uint64_t n = 128, i = 0, bias = 72;
    bool first = true;
    while (in < input.size()) {
        const std::uint64_t old_i = i;
        std::uint64_t w = 1;
        for (std::uint64_t k = kBase;; k += kBase) {
            if (in >= input.size()) {
                return std::nullopt;
            }
            const char c = input[in++];
            std::uint64_t digit;
            if (text::is_ascii_digit(c)) {
                digit = static_cast<std::uint64_t>(c - '0') + 26;
            } else if (text::is_ascii_lower(c)) {
                digit = static_cast<std::uint64_t>(c - 'a');
            } else if (text::is_ascii_upper(c)) {
                digit = static_cast<std::uint64_t>(c - 'A');
            } else {
                return std::nullopt;
            }
            i += digit * w;
            if (i > 0x10ffff * 64ull) {
                return std::nullopt;
            }
            const std::uint64_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
            if (digit < t) {
                break;
            }
            w *= kBase - t;
        }
        const std::uint64_t length = output.size() + 1;
        std::uint64_t delta = first ? (i - old_i) / kDamp : (i - old_i) / 2;
        first = false;
        delta += delta / length;
        std::uint64_t k = 0;
        while (delta > ((kBase - kTMin) * kTMax) / 2) {
            delta /= kBase - kTMin;
            k += kBase;
        }
        bias = k + (kBase - kTMin + 1) * delta / (delta + kSkew);
        n += i / length;
        i %= length;
        if (n > 0x10ffff) {
            return std::nullopt;
        }
        output.insert(output.begin() + static_cast<std::ptrdiff_t>(i),
                      static_cast<std::uint32_t>(n));
        ++i;
    }
    return output;
}

// The checks on "xn--" labels that UTS #46 adds beyond decoding: the decoded
// label is not empty, not plain ASCII, and not itself an "xn--" label. ICU has
// already decoded every such label, so its Punycode is valid, and the first
// two checks read off its shape: every digit after the last '-' inserts a
// code point of at least U+0080, and the basic code points before that '-'
// keep their order. Only a label whose basic code points start with "xn--"
// may decode to an "xn--" label; only that one is decoded again.
bool ace_label_is_acceptable(std::string_view label) {
    if (!starts_with_ace_prefix(label)) {
        return true;
    }
    const std::string_view punycode = label.substr(4);
    const std::size_t delimiter = punycode.rfind('-');
    const std::string_view basic =
        delimiter == std::string_view::npos ? std::string_view() : punycode.substr(0, delimiter);
    const std::string_view digits =
        delimiter == std::string_view::npos ? punycode : punycode.substr(delimiter + 1);
    if (digits.empty()) {
        return false;
    }
    if (!starts_with_ace_prefix(basic)) {
        return true;
    }
    const auto decoded = decode_punycode(punycode);
    const bool ace_again = decoded && decoded->size() >= 4 && ((*decoded)[0] | 0x20) == 'x' &&
                           ((*decoded)[1] | 0x20) == 'n' && (*decoded)[2] == '-' &&
                           (*decoded)[3] == '-';
    return decoded && !ace_again;
}

const UIDNA* uts46() {
    static const UIDNA* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UIDNA* idna =
            uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                            &status);
        return U_SUCCESS(status) ? idna : nullptr;
    }();
    return instance;
}

// Errors that the chosen options switch off: hyphen placement is not checked
// (CheckHyphens false) and DNS lengths are not verified (VerifyDnsLength false).
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Appends the UTS #46 ToASCII of `domain` to `out`; false on failure. ICU
// writes into a buffer on the stack first, which holds nearly every domain,
// so `out` grows once, by what the domain really needs.
bool uts46_to_ascii(std::string_view domain, std::string& out) {
    const UIDNA* idna = uts46();
    if (idna == nullptr || domain.size() > 0x7fffffff) {
        return false;
    }
    std::array<char, 256> stack_room;
    std::string heap_room;
    char* room = stack_room.data();
    auto room_size = static_cast<std::int32_t>(stack_room.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length =
            uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), room,
                                   room_size, &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            heap_room.resize(static_cast<std::size_t>(length) + 1);
            room = heap_room.data();
            room_size = static_cast<std::int32_t>(heap_room.size());
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
            return false;
        }
        out.append(room, static_cast<std::size_t>(length));
        return true;
    }
    return false;
}

// UTS #46 ToASCII through ICU's UTF-16 interface, for a domain whose UTF-16
// form fits on the stack: converting here, where the text is known to be
// short, costs less than ICU's general UTF-8 conversion both ways. nullopt
// when it does not fit, and the UTF-8 interface takes over. An ill-formed
// sequence reads as U+FFFD, which ToASCII refuses, as it refuses it there.
std::optional<bool> uts46_to_ascii_utf16(std::string_view domain, std::string& out) {
    constexpr std::size_t kRoom = 256;
    const UIDNA* idna = uts46();
    if (idna == nullptr || domain.size() > kRoom) {
        return std::nullopt;
    }
    std::array<UChar, kRoom> source;
    std::size_t length = 0;
    for (std::size_t at = 0; at < domain.size();) {
        const auto lead = static_cast<unsigned char>(domain[at]);
        char32_t code_point = lead;
        if (lead < 0x80) {
            ++at;
        } else {
            const text::Utf8Sequence sequence = text::decode_utf8_at(domain, at);
            code_point = sequence.code_point;
            at += sequence.length;
        }
        if (code_point >= 0x10000) {
            source[length++] = static_cast<UChar>(0xD7C0 + (code_point >> 10));
            source[length++] = static_cast<UChar>(0xDC00 | (code_point & 0x3FF));
        } else {
            source[length++] = static_cast<UChar>(code_point);
        }
    }
    std::array<UChar, kRoom> result;
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t written =
        uidna_nameToASCII(idna, source.data(), static_cast<int32_t>(length), result.data(),
                          static_cast<int32_t>(result.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        return std::nullopt;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
        return false;
    }
    // Back to UTF-8; a surrogate without its other half becomes U+FFFD, as
    // ICU's own conversion makes it.
    const auto is_low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    for (int32_t i = 0; i < written; ++i) {
        const char16_t unit = result[static_cast<std::size_t>(i)];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < written &&
                   is_low(result[static_cast<std::size_t>(i) + 1])) {
            const char16_t low = result[static_cast<std::size_t>(++i)];
            text::append_utf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text::append_utf8(out, text::kReplacementCharacter);
        } else {
            text::append_utf8(out, unit);
        }
    }
    return true;
}

// What the one-pass ASCII reading needs to know of a byte: its lower case,
// and whether it rules the fast reading out or the domain out.
class DomainBytes {
  public:
    enum Flag : std::uint8_t { kNonAscii = 1, kForbidden = 2, kHyphen = 4 };

    constexpr DomainBytes() {
        for (unsigned b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            lower_[b] = text::to_ascii_lower(c);
            flags_[b] = static_cast<std::uint8_t>(
                (b >= 0x80 ? kNonAscii : 0) | (kForbiddenDomainBytes.contains(b) ? kForbidden : 0) |
                (c == '-' ? kHyphen : 0));
        }
    }
    constexpr char lower(unsigned char b) const { return lower_[b]; }
    constexpr std::uint8_t flags(unsigned char b) const { return flags_[b]; }

  private:
    std::array<char, 256> lower_{};
    std::array<std::uint8_t, 256> flags_{};
};
constexpr DomainBytes kDomainBytes{};

enum class FastPath { Done, Invalid, NeedsFullProcessing };

// The ASCII case in one pass: appends `domain` lower-cased to `out`, and
// judges its bytes on the way. Needs full processing, with `out` as it was,
// for a non-ASCII domain or one with a label starting with "xn--".
FastPath ascii_fast_path(std::string_view domain, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + domain.size());
    char* const lowered = out.data() + start;
    unsigned flags = 0;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        const auto b = static_cast<unsigned char>(domain[i]);
        lowered[i] = kDomainBytes.lower(b);
        flags |= kDomainBytes.flags(b);
    }
    const bool ace =
        (flags & DomainBytes::kHyphen) != 0 &&
        !every_label(domain, [](std::string_view label) { return !starts_with_ace_prefix(label); });
    if ((flags & DomainBytes::kNonAscii) != 0 || ace) {
        out.resize(start);
        return FastPath::NeedsFullProcessing;
    }
    return domain.empty() || (flags & DomainBytes::kForbidden) != 0 ? FastPath::Invalid
                                                                    : FastPath::Done;
}

}  // namespace

bool domain_to_ascii(std::string_view domain, std::string& out) {
    const FastPath fast = ascii_fast_path(domain, out);
    if (fast != FastPath::NeedsFullProcessing) {
        return fast == FastPath::Done;
    }
    const std::size_t start = out.size();
    const std::optional<bool> short_domain = uts46_to_ascii_utf16(domain, out);
    if (!(short_domain ? *short_domain : uts46_to_ascii(domain, out)) ||
        !every_label(std::string_view(out).substr(start), ace_label_is_acceptable)) {
        return false;
    }
    const std::string_view result = std::string_view(out).substr(start);
    unsigned flags = 0;
    for (char c : result) {
        flags |= kDomainBytes.flags(static_cast<unsigned char>(c));
    }
    return !result.empty() && (flags & DomainBytes::kForbidden) == 0;
}

}  // namespace support::url_detail
