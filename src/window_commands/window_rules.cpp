#include "window_commands/window_rules.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "support/text/ascii.hpp"

namespace orvan {
namespace {

constexpr double kDefaultWidth = 1280;
constexpr double kDefaultHeight = 800;
constexpr double kMaxWidth = 7680;
constexpr double kMaxHeight = 4320;

struct Bounds {
    double lower;
    double upper;
};

// At least the lower bound, then at most the upper one.
double clamp_side(std::optional<double> given, double fallback, Bounds bounds) {
    return std::min(bounds.upper, std::max(bounds.lower, given.value_or(fallback)));
}

bool allowed_label_char(char c) {
    return support::text::is_ascii_alnum(c) || c == '_' || c == '-';
}

}  // namespace

std::optional<WindowOp> parse_window_op(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, WindowOp>, 7> kOps{{
        {"size", WindowOp::Size},
        {"close", WindowOp::Close},
        {"front", WindowOp::Front},
        {"framed", WindowOp::Framed},
        {"frameless", WindowOp::Frameless},
        {"maximize", WindowOp::Maximize},
        {"fullscreen", WindowOp::Fullscreen},
    }};
    for (const auto& [name, op] : kOps) {
        if (name == text) {
            return op;
        }
    }
    return std::nullopt;
}

vitrine::LogicalSize resized_window_size(std::optional<double> width,
                                         std::optional<double> height) {
    return {clamp_side(width, kDefaultWidth, {320, kMaxWidth}),
            clamp_side(height, kDefaultHeight, {240, kMaxHeight})};
}

vitrine::LogicalSize new_panel_window_size(std::optional<double> width,
                                           std::optional<double> height) {
    return {clamp_side(width, kDefaultWidth, {480, kMaxWidth}),
            clamp_side(height, kDefaultHeight, {360, kMaxHeight})};
}

std::string panel_window_label(const std::optional<std::string>& given) {
    std::string label;
    // Every byte of a multi-byte UTF-8 character is outside the allowed set,
    // so working on bytes drops whole characters.
    for (const char c : given.value_or(std::string(kDefaultWindowLabel))) {
        if (label.size() == kWindowLabelMax) {
            break;
        }
        if (allowed_label_char(c)) {
            label.push_back(c);
        }
    }
    return label.empty() ? std::string(kDefaultWindowLabel) : label;
}

std::string title_or_brand_name(const std::optional<std::string>& title) {
    return title ? *title : std::string(kBrandTitle);
}

support::Expected<PanelAddress, PanelAddressError> check_panel_address(std::string_view url,
                                                                       std::string_view start_url) {
    std::optional<support::Url> start = support::parse_url(start_url);
    if (!start) {
        return support::unexpected(PanelAddressError::NoPanelAddress);
    }
    std::optional<support::Url> target = support::parse_url(url);
    if (!target) {
        return support::unexpected(PanelAddressError::BadAddress);
    }
    if (target->scheme() != "https" || !target->has_host() ||
        support::url_host(*target) != support::url_host(*start)) {
        return support::unexpected(PanelAddressError::ForeignHost);
    }
    return PanelAddress{std::move(*start), std::move(*target)};
}

}  // namespace orvan
