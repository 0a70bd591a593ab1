#include "shared_signin/enabled.hpp"

#include "support/env.hpp"
#include "support/text/white_space.hpp"

namespace orvan::shared_signin {

bool shared_signin_enabled() {
    // A value that is not UTF-8 keeps its bad bytes through the trim, so it
    // never reads as "0".
    const auto value = support::read_env_var("ORVAN_SHARED_SIGNIN");
    return !value || support::text::trim_unicode_space(*value) != "0";
}

}  // namespace orvan::shared_signin
