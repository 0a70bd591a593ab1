#pragma once

#include <string>
#include <string_view>

#include "support/expected.hpp"
#include "vitrine/acl/wildcard.hpp"

namespace vitrine::acl {

// A window or web-view label pattern ("main", "orvan-battle-*"): the whole
// label must match, `*` matching any run of characters. The other usual
// wildcard characters (`?`, `[`, `]`, `{`, `}`, `\`) are refused when
// compiling rather than taken literally, so a pattern never means less than
// its author thought.
class LabelPattern {
  public:
    static support::Expected<LabelPattern> compile(std::string_view text);

    const std::string& text() const { return text_; }
    bool matches(std::string_view label) const { return compiled_.matches(label); }

  private:
    LabelPattern(std::string text, WildcardPattern compiled)
        : text_(std::move(text)), compiled_(std::move(compiled)) {}

    std::string text_;
    WildcardPattern compiled_;
};

}  // namespace vitrine::acl
