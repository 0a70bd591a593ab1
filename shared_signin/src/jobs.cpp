/*
 * Runs the three jobs that change the shared record: mint, adopt and forget. Mint trades an access
 * token for a ticket, while adopt is handed one; from there both exchange the ticket for a client
 * session and store its record, under a single hold of the device lock. Forget delegates to the
 * common sign-out. Each job ends in one log line, and its failure is reduced to a single word for
 * the caller.
 */
#include "shared_signin/jobs.hpp"

#include <optional>

#include "shared_signin/context.hpp"
#include "shared_signin/failure.hpp"
#include "shared_signin/lock.hpp"
#include "shared_signin/log.hpp"
#include "shared_signin/net_calls.hpp"
#include "shared_signin/signout.hpp"
#include "support/text/white_space.hpp"

namespace orvan::shared_signin {
namespace {

using Outcome = support::Expected<bool, SigninFailure>;

// Translates a network failure into the sign-in failure the jobs report; BadReply leaves the
// switch and shares the final return.
SigninFailure from_net(NetFailure failure) {
    switch (failure) {
        case NetFailure::Refused:
            return SigninFailure::refused();
        case NetFailure::Unavailable:
            return SigninFailure::unavailable();
        case NetFailure::BadReply:
            break;
    }
    return SigninFailure::bad_reply();
}

// Exchanges the ticket and stores the session's record; the lock is held by
// the caller.
Outcome store_client_session(SigninContext& context, std::string_view ticket) {
    const auto session = exchange_client_session(context.client, ticket);
    if (!session) {
        return support::unexpected(from_net(session.error()));
    }
    // The record holds the refresh token of the session just exchanged, not the access token or
    // ticket the job was given.
    const auto record = SharedRecord::make(session->user_id, session->refresh_token);
    if (!record) {
        return support::unexpected(SigninFailure::no_vault());
    }
    if (!vault_store(context.vault, record->to_json())) {
        return support::unexpected(SigninFailure::no_vault());
    }
    return true;
}

// The steps both sharing jobs go through; `get_ticket` runs under the lock.
template <class GetTicket>
Outcome share_session(std::filesystem::path dir, std::string_view input, SigninFailure empty_input,
                      GetTicket get_ticket) {
    SigninContext context = make_signin_context(std::move(dir));
    // Blank input is turned away before the lock, so it neither waits for another holder nor
    // reaches the service. The trim serves this test only; the ticket or token is later used as it
    // was passed.
    if (support::text::trim_unicode_space(input).empty()) {
        return support::unexpected(empty_input);
    }
    // Uses context.dir because dir has already been moved from. The lock is held across the
    // network calls as well as the store, so another job waits up to lock_wait and then fails as
    // busy.
    auto lock = acquire_device_lock(context.dir, context.lock_wait);
    if (!lock) {
        return support::unexpected(SigninFailure::busy());
    }
    const support::Expected<std::string, NetFailure> ticket = get_ticket(context);
    if (!ticket) {
        return support::unexpected(from_net(ticket.error()));
    }
    return store_client_session(context, *ticket);
}  // lock released, then the context dropped

// Logs "mint: shared record written" on success, or the job name and the failure's word, and
// returns that same word as the error.
support::Expected<bool> finish(std::string_view job, const Outcome& outcome,
                               std::string_view success_message) {
    if (!outcome) {
        const std::string word(outcome.error().word());
        log_signin(std::string(job) + ": " + word);
        return support::unexpected(word);
    }
    log_signin(std::string(job) + ": " + std::string(success_message));
    return *outcome;
}

}  // namespace

support::Expected<bool> mint_job(std::filesystem::path dir, std::string access_token) {
    const Outcome outcome = share_session(
        std::move(dir), access_token, SigninFailure::bad_token(),
        [&](SigninContext& context) { return request_ticket(context.client, access_token); });
    return finish("mint", outcome, "shared record written");
}

support::Expected<bool> adopt_job(std::filesystem::path dir, std::string ticket) {
    // There is nothing to request, so the lambda just wraps the ticket as a success and the shared
    // steps go on unchanged.
    const Outcome outcome = share_session(
        std::move(dir), ticket, SigninFailure::bad_ticket(),
        [&](SigninContext&) { return support::Expected<std::string, NetFailure>(ticket); });
    return finish("adopt", outcome, "shared record written");
}

// Success carries true when a record was removed and false when there was none.
support::Expected<bool> forget_job(std::filesystem::path dir) {
    Outcome outcome = [&] {
        SigninContext context = make_signin_context(std::move(dir));
        return sign_out_everywhere(context);
    }();
    // The value may be read only on success, hence the test of outcome first.
    const bool existed = outcome && *outcome;
    return finish("forget", outcome, existed ? "record removed" : "no record");
}

}  // namespace orvan::shared_signin
