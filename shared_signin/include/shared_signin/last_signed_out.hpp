#pragma once

#include <atomic>
#include <cstdint>

namespace orvan::shared_signin {

// The sign-out marker value this process last acted on (0 until start-up, or
// a forget-here command, stores one). Only the signed-out-elsewhere check
// reads it; every access is sequentially consistent.
extern std::atomic<std::int64_t> LAST_SIGNED_OUT_AT;

}  // namespace orvan::shared_signin
