/*
 * Reads and writes process environment variables, telling an unset variable apart from one set to
 * the empty string.
 */
#include "support/env.hpp"

#include <cstdlib>

namespace support {

std::optional<std::string> read_env_var(std::string_view name) {
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool set_env_var(std::string_view name, std::string_view value) {
    // A C string ends at its first NUL, so "A\0B" would otherwise set "A".
    if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos ||
        value.find('\0') != std::string_view::npos) {
        return false;
    }
    return ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

}  // namespace support
