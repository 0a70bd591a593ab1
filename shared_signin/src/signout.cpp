#include "shared_signin/signout.hpp"

#include "shared_signin/lock.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/net_calls.hpp"

namespace orvan::shared_signin {

support::Expected<bool, SigninFailure> sign_out_everywhere(SigninContext& context) {
    auto lock = acquire_device_lock(context.dir, context.lock_wait);
    if (!lock) {
        return support::unexpected(SigninFailure::busy());
    }
    const auto record = read_shared_record(context);
    if (!record) {
        return support::unexpected(SigninFailure::no_vault());
    }
    const bool existed = record->has_value();
    if (existed) {
        post_logout(context.client, (*record)->refresh_token());
    }
    // Also removes an entry that is not a valid record.
    if (!vault_delete(context.vault)) {
        return support::unexpected(SigninFailure::no_vault());
    }
    // Without a new marker the running shells never learn of the sign-out:
    // that is a failure, though the record is gone and a retry finishes it.
    if (!write_signed_out_at(context.dir)) {
        return support::unexpected(SigninFailure::no_marker());
    }
    return existed;
}

}  // namespace orvan::shared_signin
