/*
 * Picks a locale name from environment variables and reduces it to one of two language
 * identifiers. The environment is reached through a lookup function passed in, so only
 * user_ui_language_id depends on the real one.
 */
#include "shell/ui_language.hpp"

#include <array>

#include "support/env.hpp"

namespace orvan {
namespace {

constexpr std::uint16_t kPersianIran = 0x0429;
constexpr std::uint16_t kEnglishUnitedStates = 0x0409;

// Empty entries are skipped: for "::fa:en", pos moves from 0 to 1 to 2 and "fa" is returned. An
// empty list, or one of colons alone, gives an empty string.
std::string first_list_entry(std::string_view list) {
    std::size_t pos = 0;
    while (pos <= list.size()) {
        const std::size_t colon = list.find(':', pos);
        const std::size_t end = colon == std::string_view::npos ? list.size() : colon;
        if (end > pos) {
            return std::string(list.substr(pos, end - pos));
        }
        if (colon == std::string_view::npos) {
            break;
        }
        pos = colon + 1;
    }
    return {};
}

}  // namespace

std::string ui_language_name(const EnvLookup& env) {
    constexpr std::array<std::string_view, 4> kVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                                         "LANG"};
    for (const std::string_view name : kVariables) {
        const std::optional<std::string> value = env(name);
        if (!value || value->empty()) {
            continue;
        }
        // A value made only of colons falls through to the next variable, just as an unset one
        // does.
        std::string entry = first_list_entry(*value);
        if (!entry.empty()) {
            return entry;
        }
    }
    return "C";
}

std::uint16_t language_id_for_locale(std::string_view locale_name) {
    // language[_territory][.codeset][@modifier]
    const std::size_t end = locale_name.find_first_of("_.@");
    // Without a separator, end is npos and the whole name is taken. The comparison is
    // case-sensitive, so "FA" counts as English.
    const std::string_view language = locale_name.substr(0, end);
    return language == "fa" ? kPersianIran : kEnglishUnitedStates;
}

std::uint16_t user_ui_language_id() {
    return language_id_for_locale(
        ui_language_name([](std::string_view name) { return support::read_env_var(name); }));
}

}  // namespace orvan
