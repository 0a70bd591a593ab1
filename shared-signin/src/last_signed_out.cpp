/*
 * Defines the process-wide sign-out marker, zero before any code runs.
 */
#include "shared_signin/program.hpp"

namespace orvan::signin {

std::atomic<std::int64_t> LAST_SIGNED_OUT_AT{0};

}  // namespace orvan::signin
