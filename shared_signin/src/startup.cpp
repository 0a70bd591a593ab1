/*
 * Chooses the address the page opens at start: a ticket hand-off from the shared session, or the
 * given address when that cannot be had. start_shared_signin() asks decide(), which takes the
 * device lock and lets hand_off() read the record, refresh the session, store the new token and
 * ask for a ticket, in that order. A failure on the way becomes a StartReason that goes to the
 * log, and the caller still gets an address.
 */
#include "shared_signin/startup.hpp"

#include "shared_signin/context.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/enabled.hpp"
#include "shared_signin/handoff.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/lock.hpp"
#include "shared_signin/log.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/net_calls.hpp"

namespace orvan::shared_signin {
namespace {

// The hand-off address, or why the page signs in by itself.
using Decision = support::Expected<std::string, StartReason>;

// BadReply counts as Offline too: only a refusal speaks against the stored session.
StartReason reason_for(NetFailure failure) {
    return failure == NetFailure::Refused ? StartReason::Refused : StartReason::Offline;
}

// Rotates the stored session and asks a ticket for it; runs under the lock.
Decision hand_off(SigninContext& context, const std::string& start_url) {
    const auto record = read_shared_record(context);
    if (!record) {
        return support::unexpected(StartReason::NoVault);
    }
    if (!record->has_value()) {
        return support::unexpected(StartReason::NoRecord);
    }
    const auto refreshed = refresh_session(context.client, (*record)->refresh_token());
    if (!refreshed) {
        // A refused token is of no more use, so the record is dropped; after a network failure it
        // stays for the next start.
        if (refreshed.error() == NetFailure::Refused) {
            (void)vault_delete(context.vault);
        }
        return support::unexpected(reason_for(refreshed.error()));
    }
    // The new refresh token is stored before the ticket is asked for, so a failed ticket call does
    // not lose it.
    const auto rotated = SharedRecord::make((*record)->user_id(), refreshed->refresh_token);
    if (!rotated || !vault_store(context.vault, rotated->to_json())) {
        return support::unexpected(StartReason::NoVault);
    }
    const auto ticket = request_ticket(context.client, refreshed->access_token);
    if (!ticket) {
        if (ticket.error() == NetFailure::Refused) {
            (void)vault_delete(context.vault);
        }
        return support::unexpected(reason_for(ticket.error()));
    }
    return session_url(*ticket, safe_next_path(start_url));
}

Decision decide(const std::string& start_url) {
    SigninContext context = make_signin_context(signin_dir());
    // A sign-out made before this process started is not news to it.
    LAST_SIGNED_OUT_AT.store(read_signed_out_at(context.dir));
    // sign_out_everywhere() takes the same lock, which keeps a sign-out from falling between
    // reading the record and storing its replacement.
    auto lock = acquire_device_lock(context.dir, context.lock_wait);
    if (!lock) {
        return support::unexpected(StartReason::Busy);
    }
    return hand_off(context, start_url);
}  // lock released, then the context dropped

}  // namespace

std::string_view start_reason_word(StartReason reason) {
    switch (reason) {
        case StartReason::NoRecord:
            return "no-record";
        case StartReason::Refused:
            return "refused";
        case StartReason::Offline:
            return "offline";
        case StartReason::Busy:
            return "busy";
        case StartReason::NoVault:
            return "no-vault";
    }
    // Reached only by a value outside the named reasons.
    return "no-record";
}

std::string start_shared_signin(const std::string& start_url) {
    if (!shared_signin_enabled()) {
        log_signin("start: off");
        return start_url;
    }
    Decision decision = decide(start_url);
    if (!decision) {
        log_signin("start: own sign-in (" + std::string(start_reason_word(decision.error())) + ")");
        return start_url;
    }
    // The log names the outcome but not the address, which is built from the ticket.
    log_signin("start: shared session \u2192 ticket hand-off");
    return std::move(decision).value();
}

}  // namespace orvan::shared_signin
