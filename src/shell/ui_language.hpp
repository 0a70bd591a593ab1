#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvan {

// Reads one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// The user's first interface language as a locale name ("fa_IR.UTF-8",
// "en", "C"): the first non-empty of LANGUAGE, LC_ALL, LC_MESSAGES and LANG,
// and of a colon-separated list its first non-empty entry; "C" when none.
// This is the order in which the desktop's toolkit picks its message language.
std::string ui_language_name(const EnvLookup& env);

// A Windows-style language identifier for a locale name: 0x0429 (Persian,
// Iran) for the language "fa" with any territory, encoding or modifier;
// 0x0409 (English, United States) for everything else.
std::uint16_t language_id_for_locale(std::string_view locale_name);

// The identifier for this process's environment.
std::uint16_t user_ui_language_id();

}  // namespace orvan
