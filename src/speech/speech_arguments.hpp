#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvan {

// The speech engine's program name.
inline constexpr std::string_view kSpeechEngine = "spd-say";

// The engine's rate, -100 to 100, for a page rate where 1.0 is normal speed:
// the rate is held to 0.1 .. 2.0 first, so the slowest reachable value is -90.
std::int32_t engine_rate(float rate);

// The engine's language: the tag up to its first '-' or '_' ("fa-IR" gives
// "fa"), the whole tag when it has neither.
std::string engine_language(std::string_view tag);

// The engine's command line for speaking `text`, which is passed after the
// end-of-options marker so that no text is ever taken for an option.
std::vector<std::string> speak_command_line(std::string_view text,
                                            const std::optional<std::string>& lang,
                                            std::optional<float> rate);

// The engine's command line for cancelling what it is saying.
std::vector<std::string> cancel_command_line();

}  // namespace orvan
