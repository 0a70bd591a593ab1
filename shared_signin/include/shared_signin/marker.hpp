#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace orvan::shared_signin {

inline constexpr char kSignedOutAtName[] = "signed-out-at";

// The marker text, trimmed, as an optional sign and one or more digits in the
// signed 64-bit range; nullopt otherwise.
std::optional<std::int64_t> parse_signed_out_at(std::string_view text);

// The sign-out marker of the directory; 0 when it cannot be read or parsed.
std::int64_t read_signed_out_at(const std::filesystem::path& dir);

// Writes max(now_millis, stored + 1) and a line feed. False when the new
// marker is not in place (a full disk, say); the old one then stays.
[[nodiscard]] bool write_signed_out_at(const std::filesystem::path& dir);

}  // namespace orvan::shared_signin
