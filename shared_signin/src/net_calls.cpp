/*
 * Makes the service calls for refreshing a session, getting a ticket, exchanging it and logging
 * out. Each builds a JSON body and posts it through the client it is given. All but the logout
 * pass the reply through one template that turns it into a typed value or a NetFailure.
 */
#include <nlohmann/json.hpp>

#include "shared_signin/net_calls.hpp"
#include "shared_signin/net_client.hpp"
#include "shared_signin/net_reply.hpp"

namespace orvan::shared_signin {
namespace {

// Object keys come out in ascending byte order: nlohmann::json keeps them sorted.
std::string compact(const nlohmann::json& body) {
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw instead.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Stops at the first failure: the post, then reading the reply as JSON, then picking the fields.
// The pick function therefore sees only a reply that was read successfully.
template <class T>
support::Expected<T, NetFailure> call(
    SigninHttpClient& client, HttpRequest request,
    support::Expected<T, NetFailure> (*pick)(const nlohmann::json&)) {
    auto reply = client.post(request);
    if (!reply) {
        return support::unexpected(reply.error());
    }
    auto value = read_json_reply(*reply);
    if (!value) {
        return support::unexpected(value.error());
    }
    return pick(*value);
}

}  // namespace

support::Expected<RefreshedSession, NetFailure> refresh_session(SigninHttpClient& client,
                                                                std::string_view refresh_token) {
    // The double braces make an object with one key; a single pair around the two strings would
    // make a two-element array.
    const nlohmann::json body = {{"refreshToken", std::string(refresh_token)}};
    return call(client, HttpRequest{"/api/auth/refresh", compact(body), std::nullopt, true},
                &pick_refreshed_session);
}

// The access token travels in its own request field and not in the JSON body, unlike the refresh
// token and the ticket.
support::Expected<std::string, NetFailure> request_ticket(SigninHttpClient& client,
                                                          std::string_view access_token) {
    const nlohmann::json body = {{"panel", "kimo-desktop"}};
    return call(client,
                HttpRequest{"/api/sso/ticket", compact(body), std::string(access_token), true},
                &pick_ticket);
}

support::Expected<ClientSession, NetFailure> exchange_client_session(SigninHttpClient& client,
                                                                     std::string_view ticket) {
    const nlohmann::json body = {{"ticket", std::string(ticket)}};
    return call(client, HttpRequest{"/api/sso/client-session", compact(body), std::nullopt, true},
                &pick_client_session);
}

// The reply is dropped, so a caller cannot learn from this call whether the service ended the
// session.
void post_logout(SigninHttpClient& client, std::string_view refresh_token) {
    const nlohmann::json body = {{"everywhere", true},
                                 {"refreshToken", std::string(refresh_token)}};
    (void)client.post(HttpRequest{"/api/auth/logout", compact(body), std::nullopt, false});
}

}  // namespace orvan::shared_signin
