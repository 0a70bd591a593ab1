#include "vitrine/acl/wildcard.hpp"

namespace vitrine::acl {

WildcardPattern::WildcardPattern(std::string_view pattern) {
    const auto first_star = pattern.find('*');
    if (first_star == std::string_view::npos) {
        prefix_ = pattern;
        return;
    }
    has_star_ = true;
    prefix_ = pattern.substr(0, first_star);
    const auto last_star = pattern.rfind('*');
    suffix_ = pattern.substr(last_star + 1);
    std::string_view inner = pattern.substr(first_star + 1, last_star - first_star);
    // inner is everything between the first and the last star, with the
    // last star itself at its end (or empty when there is only one star).
    while (!inner.empty()) {
        const auto star = inner.find('*');
        if (star > 0) {
            middle_.emplace_back(inner.substr(0, star));
        }
        inner.remove_prefix(star + 1);
    }
}

bool WildcardPattern::matches(std::string_view text) const {
    if (!has_star_) {
        return text == prefix_;
    }
    if (text.size() < prefix_.size() + suffix_.size() || !text.starts_with(prefix_) ||
        !text.ends_with(suffix_)) {
        return false;
    }
    std::string_view rest =
        text.substr(prefix_.size(), text.size() - prefix_.size() - suffix_.size());
    // Leftmost placement of each middle piece is optimal: any match that
    // places a piece further right leaves less room for the pieces after it.
    for (const auto& piece : middle_) {
        const auto at = rest.find(piece);
        if (at == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(at + piece.size());
    }
    return true;
}

}  // namespace vitrine::acl
