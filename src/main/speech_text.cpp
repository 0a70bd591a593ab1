#include "main/speech_text.hpp"

#include <unicode/uchar.h>

#include "main/utf8.hpp"

namespace orvan {
namespace {

bool is_continuation_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string_view first_scalars(std::string_view text, std::size_t max_scalars) {
    std::size_t scalars = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (is_continuation_byte(text[at])) {
            continue;
        }
        if (scalars == max_scalars) {
            return text.substr(0, at);
        }
        ++scalars;
    }
    return text;
}

bool is_blank_text(std::string_view text) {
    for (const char32_t code_point : decode_utf8_lossy(text)) {
        if (u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace orvan
