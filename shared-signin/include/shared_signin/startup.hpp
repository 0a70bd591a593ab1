#pragma once

#include <cstdint>
#include <string_view>

#include "shared_signin/program.hpp"

namespace orvan::signin {

// Why the page signs in by itself.
enum class StartReason : std::uint8_t {
    NoRecord = 0,
    Refused = 1,
    Offline = 2,
    Busy = 3,
    NoVault = 4
};

std::string_view start_reason_word(StartReason reason);

}  // namespace orvan::signin
