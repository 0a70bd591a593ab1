/*
 * Chooses between two fixed titles by primary language, ignoring the other bits of the identifier.
 */
#include "shell/window_title.hpp"

#include "shell/ui_language.hpp"

namespace orvan {

std::string_view window_title_for_language(std::uint16_t language_id) {
    constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
    constexpr std::uint16_t kPersian = 0x29;
    // For 0x0429 the mask leaves 0x29; for 0x0409 it leaves 0x09, which gets the English title.
    if ((language_id & kPrimaryLanguageMask) == kPersian) {
        return "پایش و کنترلِ صنعتی";
    }
    return "Industrial Supervisory Control";
}

std::string localized_window_title() {
    return std::string(window_title_for_language(user_ui_language_id()));
}

}  // namespace orvan
