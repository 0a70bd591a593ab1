#pragma once

namespace orvan::shared_signin {

// True unless ORVAN_SHARED_SIGNIN, trimmed, is exactly "0".
bool shared_signin_enabled();

}  // namespace orvan::shared_signin
