#pragma once

#include <string>
#include <string_view>

namespace support::url_detail {

// The text the parser runs over: C0 controls and spaces trimmed from both
// ends, tabs and newlines removed, bad UTF-8 replaced by U+FFFD. Refers to the
// caller's text when nothing had to change, else to its own copy.
class CleanInput {
  public:
    explicit CleanInput(std::string_view raw);
    CleanInput(const CleanInput&) = delete;
    CleanInput& operator=(const CleanInput&) = delete;

    std::string_view text() const { return text_; }

  private:
    std::string owned_;
    std::string_view text_;
};

}  // namespace support::url_detail
