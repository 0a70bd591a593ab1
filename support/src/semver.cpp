/*
 * Parses a semantic version by cutting parts off the end: first the build after '+', then the
 * pre-release after '-', until exactly three dotted numbers must remain. Each part is checked as
 * it is cut off, and a failure at any step returns the same error, quoting the whole input.
 */
#include "support/semver.hpp"

#include <charconv>
#include <optional>

#include "support/text/ascii.hpp"

namespace support {

namespace {

bool is_identifier_char(char c) {
    return text::is_ascii_alnum(c) || c == '-';
}

// True for empty text too, so both callers rule that out first.
bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (!text::is_ascii_digit(c)) {
            return false;
        }
    }
    return true;
}

// A numeric identifier: digits, no leading zero unless it is "0" itself.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (text.empty() || !all_digits(text) || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number past 2^64 - 1 sets ec, so 18446744073709551616 is refused, not wrapped.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; in a pre-release a
// purely numeric identifier must not have a leading zero.
bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
    while (true) {
        const auto dot = text.find('.');
        const auto identifier = text.substr(0, dot);
        if (identifier.empty()) {
            return false;
        }
        for (const char c : identifier) {
            if (!is_identifier_char(c)) {
                return false;
            }
        }
        // "0" and "01a" pass, while "01" fails.
        if (numeric_without_leading_zero && all_digits(identifier) && identifier.size() > 1 &&
            identifier.front() == '0') {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        // After a trailing dot the text is empty, which the next round refuses.
        text.remove_prefix(dot + 1);
    }
}

Unexpected<std::string> not_a_version(std::string_view text) {
    return unexpected("not a semantic version: \"" + std::string(text) + "\"");
}

}  // namespace

Expected<SemanticVersion> parse_semver(std::string_view text) {
    std::string_view rest = text;
    SemanticVersion version;
    // The build must go first because it may contain '-': in "1.0.0+a-b" the dash does not start a
    // pre-release.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = rest.substr(plus + 1);
        rest = rest.substr(0, plus);
        if (!valid_identifiers(version.build, false)) {
            return not_a_version(text);
        }
    }
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = rest.substr(dash + 1);
        rest = rest.substr(0, dash);
        if (!valid_identifiers(version.pre_release, true)) {
            return not_a_version(text);
        }
    }
    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        const bool last = i == 2;
        if (last != (dot == std::string_view::npos)) {
            return not_a_version(text);
        }
        const auto number = parse_number(rest.substr(0, dot));
        if (!number) {
            return not_a_version(text);
        }
        *fields[i] = *number;
        rest = last ? std::string_view() : rest.substr(dot + 1);
    }
    return version;
}

}  // namespace support
