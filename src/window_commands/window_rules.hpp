#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/expected.hpp"
#include "support/url.hpp"
#include "vitrine/window.hpp"

namespace orvan {

// The label of a panel window opened without a usable label of its own.
inline constexpr std::string_view kDefaultWindowLabel = "orvan-game";
// How many characters of a page-given label are kept.
inline constexpr std::size_t kWindowLabelMax = 48;
// The product name in Persian script: a panel window's title when the page
// gives none.
inline constexpr std::string_view kBrandTitle = "اروان";

// What a window's page may ask its own window to do.
enum class WindowOp { Size, Close, Front, Framed, Frameless, Maximize, Fullscreen };

// The op named exactly (byte for byte, case-sensitive) by `text`, if any.
std::optional<WindowOp> parse_window_op(std::string_view text);

// The inner size a window is resized to: 1280 x 800 unless given, each side
// held within 320..7680 x 240..4320.
vitrine::LogicalSize resized_window_size(std::optional<double> width, std::optional<double> height);

// The inner size of a new panel window: 1280 x 800 unless given, each side
// held within 480..7680 x 360..4320.
vitrine::LogicalSize new_panel_window_size(std::optional<double> width,
                                           std::optional<double> height);

// A page-given label made safe to use: only ASCII letters, digits, "_" and
// "-" are kept, at most the first kWindowLabelMax of them; the default label
// when none is given or nothing is left.
std::string panel_window_label(const std::optional<std::string>& given);

// The given title (an empty one included), or the brand title when none.
std::string title_or_brand_name(const std::optional<std::string>& title);

// Why a page-given address may not be opened as a panel.
enum class PanelAddressError {
    NoPanelAddress,  // the built-in start address itself does not parse
    BadAddress,      // the given address is not an absolute URL
    ForeignHost,     // not https, or not on the start address's host
};

// An accepted panel address, with the start address it was checked against.
struct PanelAddress {
    support::Url start;
    support::Url url;
};

// Accepts `url` only when it is an absolute https URL whose host equals the
// host of `start_url` (port, path, query and fragment are not compared).
support::Expected<PanelAddress, PanelAddressError> check_panel_address(std::string_view url,
                                                                       std::string_view start_url);

}  // namespace orvan
