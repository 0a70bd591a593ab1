/*
 * Compiles label patterns in which the star is the one wildcard; text holding another common
 * wildcard character, a brace or a backslash is refused with an error naming the first one found.
 */
#include "vitrine/acl/label_pattern.hpp"

namespace vitrine::acl {

support::Expected<LabelPattern> LabelPattern::compile(std::string_view text) {
    constexpr std::string_view kUnsupported = "?[]{}\\";
    const auto bad = text.find_first_of(kUnsupported);
    if (bad != std::string_view::npos) {
        return support::unexpected("label pattern \"" + std::string(text) +
                                   "\": unsupported wildcard character '" + text[bad] + "'");
    }
    return LabelPattern(std::string(text), WildcardPattern(text));
}

}  // namespace vitrine::acl
