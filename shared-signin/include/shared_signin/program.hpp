#pragma once

// What a shell program needs from the shared sign-in: the one-shot modes of
// the command line, the start-up hand-off, the switch and the marker memory.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvan::signin {

// The sign-out marker value this process last acted on (0 until start-up, or
// a forget-here command, stores one). Only the signed-out-elsewhere check
// reads it; every access is sequentially consistent.
extern std::atomic<std::int64_t> LAST_SIGNED_OUT_AT;

// True unless ORVAN_SHARED_SIGNIN, trimmed, is exactly "0".
bool shared_signin_enabled();

// `args` is the whole command line, program path first. nullopt when neither
// "--orvan-signin-state" nor "--orvan-signout" is among them; otherwise runs
// that mode, prints its line and returns the exit code (0, or 2 when the
// sign-out failed) for the caller to exit with.
std::optional<int> run_signin_cli(const std::vector<std::string>& args);

// Decides, once at start-up, what the main window opens first: a ticket
// hand-off address on the service when the machine holds a shared session,
// otherwise a copy of `start_url`. Logs the outcome; never fails. Blocks for
// at most the lock wait and two service calls.
std::string start_shared_signin(const std::string& start_url);

}  // namespace orvan::signin
