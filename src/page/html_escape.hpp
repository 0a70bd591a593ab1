#pragma once

#include <string>
#include <string_view>

namespace orvan {

// Text for HTML element content or a double-quoted attribute: "&", "<", ">"
// and '"' become entities. Apostrophes stay as they are.
std::string html_escape(std::string_view text);

}  // namespace orvan
