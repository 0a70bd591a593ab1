#include "page/js_literal.hpp"

#include <unicode/uchar.h>

#include <cstdio>

#include "support/text/ascii.hpp"
#include "support/text/utf8.hpp"

namespace orvan {
namespace {

bool is_printable(char32_t cp) {
    if (cp == U' ') {
        return true;
    }
    switch (u_charType(static_cast<UChar32>(cp))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
            return false;
        default:
            return true;
    }
}

void append_braced_escape(std::string& out, char32_t cp) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(cp));
    out += buffer;
}

void append_utf16_escape(std::string& out, unsigned unit) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
    out += buffer;
}

bool is_plain_in_html_script(char32_t cp) {
    if (cp < 0x20 || cp > 0x7E) {
        return false;
    }
    switch (cp) {
        case U'"':
        case U'\'':
        case U'\\':
        case U'`':
        case U'<':
        case U'>':
        case U'&':
            return false;
        default:
            return true;
    }
}

// The text between double quotes, each code point (an ill-formed sequence
// reads as U+FFFD) written by `write`, which also sees the text after it.
template <class Write>
std::string quoted(std::string_view text, Write write) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t at = 0; at < text.size();) {
        const support::text::Utf8Sequence sequence = support::text::decode_utf8_at(text, at);
        at += sequence.length;
        write(out, sequence.code_point, text.substr(at));
    }
    out.push_back('"');
    return out;
}

}  // namespace

std::string js_string_literal(std::string_view text) {
    return quoted(text, [](std::string& out, char32_t cp, std::string_view rest) {
        switch (cp) {
            case U'\\':
                out += "\\\\";
                break;
            case U'"':
                out += "\\\"";
                break;
            case U'\0':
                // "\0" before a digit would read as a legacy octal escape.
                if (!rest.empty() && support::text::is_ascii_digit(rest.front())) {
                    append_braced_escape(out, cp);
                } else {
                    out += "\\0";
                }
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\r':
                out += "\\r";
                break;
            default:
                if (is_printable(cp)) {
                    support::text::append_utf8(out, cp);
                } else {
                    append_braced_escape(out, cp);
                }
        }
    });
}

std::string js_literal_for_html_script(std::string_view text) {
    return quoted(text, [](std::string& out, char32_t cp, std::string_view) {
        if (is_plain_in_html_script(cp)) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x10000) {
            append_utf16_escape(out, static_cast<unsigned>(cp));
        } else {
            const char32_t offset = cp - 0x10000;
            append_utf16_escape(out, 0xD800 + static_cast<unsigned>(offset >> 10));
            append_utf16_escape(out, 0xDC00 + static_cast<unsigned>(offset & 0x3FF));
        }
    });
}

}  // namespace orvan
