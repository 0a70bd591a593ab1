#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvan {

// The window title for a Windows-style language identifier: Persian when its
// primary language (the low 10 bits) is 0x29, English otherwise.
std::string_view window_title_for_language(std::uint16_t language_id);

// The window title for the user's interface language.
std::string localized_window_title();

}  // namespace orvan
