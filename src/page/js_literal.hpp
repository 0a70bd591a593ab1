#pragma once

#include <string>
#include <string_view>

namespace orvan {

// `text` as a double-quoted JavaScript string literal that reads back as
// exactly `text`: backslash, double quote, NUL, tab, line feed and carriage
// return get their short escapes, other non-printable characters become
// \u{hex}, everything else stays as it is. For scripts handed to the web view
// directly (never inside HTML).
std::string js_string_literal(std::string_view text);

// `text` as a double-quoted JavaScript string literal that is also safe
// inside an HTML script element: only printable ASCII other than quotes,
// backslash, backtick, '<', '>' and '&' is written as itself; every other
// character is a \uXXXX escape, so nothing in `text` can end the literal, the
// script element or start markup.
std::string js_literal_for_html_script(std::string_view text);

}  // namespace orvan
