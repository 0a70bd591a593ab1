#include "environment.hpp"

#include <unistd.h>

#include <string_view>

extern char** environ;

namespace vitrine::process_detail {

namespace {

bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string_view name_of(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

void set_entry(std::vector<std::string>& entries, const std::string& name,
               const std::string& value) {
    std::string entry = name + "=" + value;
    for (auto& existing : entries) {
        if (name_of(existing) == name) {
            existing = std::move(entry);
            return;
        }
    }
    entries.push_back(std::move(entry));
}

}  // namespace

support::Expected<std::vector<std::string>> child_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : overrides) {
        if (!valid_name(name)) {
            return support::unexpected("invalid environment variable name \"" + name + "\"");
        }
        if (value.find('\0') != std::string::npos) {
            return support::unexpected("environment variable " + name + " holds a NUL byte");
        }
        set_entry(entries, name, value);
    }
    return entries;
}

}  // namespace vitrine::process_detail
