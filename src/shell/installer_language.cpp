#include "shell/installer_language.hpp"

#include "support/text/utf8.hpp"
#include "support/text/white_space.hpp"

namespace orvan {

std::optional<std::string> last_whitespace_token(std::string_view text) {
    // Byte offsets of the last run of characters that are not White_Space;
    // an ill-formed sequence is one such character (U+FFFD).
    std::size_t begin = 0;
    std::size_t end = 0;
    bool in_token = false;
    for (std::size_t at = 0; at < text.size();) {
        const support::text::Utf8Sequence sequence = support::text::decode_utf8_at(text, at);
        const bool space = support::text::is_white_space(sequence.code_point);
        if (!space && !in_token) {
            begin = at;
        }
        at += sequence.length;
        if (!space) {
            end = at;
        }
        in_token = !space;
    }
    if (end == 0) {
        return std::nullopt;
    }
    return support::text::repair_utf8(text.substr(begin, end - begin));
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view token) {
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    if (token.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::string boot_language_for_language_id(std::uint32_t language_id) {
    switch (language_id & 0x3FFu) {
        case 0x29:
            return "fa";
        case 0x09:
            return "en";
        case 0x01:
            return "ar";
        default:
            return "";
    }
}

std::vector<std::string> manufacturer_candidates(const std::optional<std::string>& publisher,
                                                 std::string_view identifier) {
    std::vector<std::string> candidates;
    if (publisher) {
        candidates.push_back(*publisher);
    }
    const std::size_t first_dot = identifier.find('.');
    if (first_dot != std::string_view::npos) {
        const std::size_t field_start = first_dot + 1;
        const std::size_t next_dot = identifier.find('.', field_start);
        const std::size_t field_end =
            next_dot == std::string_view::npos ? identifier.size() : next_dot;
        candidates.emplace_back(identifier.substr(field_start, field_end - field_start));
    }
    return candidates;
}

std::vector<std::string> registry_query_argv(std::string_view manufacturer,
                                             std::string_view product) {
    std::string key = "HKCU\\Software\\";
    key += manufacturer;
    key += '\\';
    key += product;
    return {"reg", "query", std::move(key), "/v", "Installer Language"};
}

std::string installer_language_from(const std::vector<std::string>& candidates,
                                    std::string_view product, const CaptureOutput& run) {
    for (const std::string& manufacturer : candidates) {
        const std::optional<std::string> output = run(registry_query_argv(manufacturer, product));
        if (!output) {
            continue;
        }
        const std::optional<std::string> token = last_whitespace_token(*output);
        if (!token) {
            continue;
        }
        const std::optional<std::uint32_t> language_id = parse_u32_decimal(*token);
        if (!language_id) {
            continue;
        }
        // A number that names no known language still ends the lookup.
        return boot_language_for_language_id(*language_id);
    }
    return "";
}

}  // namespace orvan
