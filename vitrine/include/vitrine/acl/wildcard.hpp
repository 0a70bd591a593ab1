#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vitrine::acl {

// A text matched whole against a pattern in which `*` stands for any run of
// characters (the empty run included) and every other character for itself,
// byte for byte and case-sensitively.
class WildcardPattern {
  public:
    WildcardPattern() = default;
    explicit WildcardPattern(std::string_view pattern);

    bool matches(std::string_view text) const;
    // True when the pattern is `*` alone (or only stars): it matches anything.
    bool matches_everything() const {
        return has_star_ && prefix_.empty() && suffix_.empty() && middle_.empty();
    }

  private:
    // pattern = prefix_ ("*" middle_[i])* "*" suffix_   when has_star_;
    // pattern = prefix_                                 otherwise.
    std::string prefix_;
    std::vector<std::string> middle_;
    std::string suffix_;
    bool has_star_ = false;
};

}  // namespace vitrine::acl
