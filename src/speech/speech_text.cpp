#include "speech/speech_text.hpp"

#include "support/text/utf8.hpp"
#include "support/text/white_space.hpp"

namespace orvan {

std::string_view first_scalars(std::string_view text, std::size_t max_scalars) {
    std::size_t scalars = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (support::text::is_utf8_continuation(text[at])) {
            continue;
        }
        if (scalars == max_scalars) {
            return text.substr(0, at);
        }
        ++scalars;
    }
    return text;
}

// Bytes that are not UTF-8 stop the trimming, so they count as text.
bool is_blank_text(std::string_view text) {
    return support::text::trim_unicode_space(text).empty();
}

}  // namespace orvan
