#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvan {

// The last token of `text` (UTF-8, ill-formed bytes read as U+FFFD), tokens
// being separated by Unicode White_Space; nullopt when there is none.
std::optional<std::string> last_whitespace_token(std::string_view text);

// A strict unsigned 32-bit decimal: an optional single "+", then one or more
// ASCII digits, at most 4294967295. Anything else is nullopt.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view token);

// The boot language for an installer LANGID: its primary language (the low
// 10 bits) 0x29 gives "fa", 0x09 "en", 0x01 "ar", anything else "".
std::string boot_language_for_language_id(std::uint32_t language_id);

// The manufacturer folders to try, in order: the publisher when there is one,
// then the second "."-separated field of the identifier when it has a ".".
std::vector<std::string> manufacturer_candidates(const std::optional<std::string>& publisher,
                                                 std::string_view identifier);

// The arguments of one registry query, program first:
// reg query HKCU\Software\<manufacturer>\<product> /v "Installer Language".
std::vector<std::string> registry_query_argv(std::string_view manufacturer,
                                             std::string_view product);

// Runs a program with these arguments and returns its standard output, or
// nullopt when it could not be started or waited for.
using CaptureOutput = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

// The boot language the installer left: "fa", "en", "ar", or "" when no
// candidate's query gives a number (or the number is another language).
std::string installer_language_from(const std::vector<std::string>& candidates,
                                    std::string_view product, const CaptureOutput& run);

// The lookup for the application's configuration, running the real `reg`
// tool found on PATH.
std::string read_installer_language(const std::optional<std::string>& publisher,
                                    std::string_view identifier, std::string_view product);

}  // namespace orvan
