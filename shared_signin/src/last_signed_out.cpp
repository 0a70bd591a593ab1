/*
 * Defines one process-wide atomic, which stays zero until something stores to it.
 */
#include "shared_signin/last_signed_out.hpp"

namespace orvan::shared_signin {

std::atomic<std::int64_t> LAST_SIGNED_OUT_AT{0};

}  // namespace orvan::shared_signin
