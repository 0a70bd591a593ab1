#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvan::shared_signin {

// Why the page signs in by itself.
enum class StartReason : std::uint8_t {
    NoRecord = 0,
    Refused = 1,
    Offline = 2,
    Busy = 3,
    NoVault = 4
};

std::string_view start_reason_word(StartReason reason);

// Decides, once at start-up, what the main window opens first: a ticket
// hand-off address on the service when the machine holds a shared session,
// otherwise a copy of `start_url`. Logs the outcome; never fails. Blocks for
// at most the lock wait and two service calls.
std::string start_shared_signin(const std::string& start_url);

}  // namespace orvan::shared_signin
