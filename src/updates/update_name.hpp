#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/expected.hpp"

namespace orvan {

// Longest accepted installer file name, in bytes.
inline constexpr std::size_t kInstallerNameMax = 128;

// The page's file name reduced to a safe bare name: its last path component,
// only ASCII letters, digits, '-', '.' and '_', no leading or trailing dots.
// Fails with "bad installer name" when nothing or too much is left.
support::Expected<std::string> sanitize_installer_name(std::string_view filename);

// True when `name` ends, in any letter case, with a kind of installer the
// shell knows (".exe", ".msi", ".appimage", ".deb").
bool is_known_installer_kind(std::string_view name);

// `text` with its ASCII letters in lower case.
std::string ascii_lower(std::string_view text);

}  // namespace orvan
