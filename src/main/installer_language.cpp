#include "main/installer_language.hpp"

#include <unicode/uchar.h>

#include "main/utf8.hpp"

namespace orvan {
namespace {

bool is_white_space(char32_t cp) {
    return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE) != 0;
}

}  // namespace

std::optional<std::string> last_whitespace_token(std::string_view text) {
    const std::u32string code_points = decode_utf8_lossy(text);
    std::size_t end = code_points.size();
    while (end > 0 && is_white_space(code_points[end - 1])) {
        --end;
    }
    if (end == 0) {
        return std::nullopt;
    }
    std::size_t begin = end;
    while (begin > 0 && !is_white_space(code_points[begin - 1])) {
        --begin;
    }
    std::string token;
    for (std::size_t i = begin; i < end; ++i) {
        append_utf8(token, code_points[i]);
    }
    return token;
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
