#pragma once

#include "shared_signin/context.hpp"
#include "shared_signin/failure.hpp"
#include "support/expected.hpp"

namespace orvan::shared_signin {

// Under the device lock: logs the stored session out at the service, deletes
// the vault entry and advances the sign-out marker. True when a valid record
// existed; Busy, NoVault, or "no-marker" when the record was deleted but the
// marker could not be advanced.
support::Expected<bool, SigninFailure> sign_out_everywhere(SigninContext& context);

}  // namespace orvan::shared_signin
