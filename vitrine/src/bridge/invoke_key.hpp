#pragma once

#include <string>
#include <string_view>

namespace vitrine::detail {

// A fresh per-run invoke key: 32 bytes from the operating system's CSPRNG,
// as 64 lower-case hex digits. Aborts when the OS cannot supply randomness:
// a guessable key would open the bridge to every frame.
std::string make_invoke_key();

// Compares in time independent of where the texts differ.
bool keys_equal(std::string_view a, std::string_view b);

}  // namespace vitrine::detail
