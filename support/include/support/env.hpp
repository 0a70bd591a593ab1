#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support {

// The value of an environment variable; nullopt when it is not set (an empty
// value is returned as an empty string).
std::optional<std::string> read_env_var(std::string_view name);

// Sets an environment variable, replacing any value. False when the name is
// empty, holds '=' or a NUL, or the C library refuses.
bool set_env_var(std::string_view name, std::string_view value);

}  // namespace support
