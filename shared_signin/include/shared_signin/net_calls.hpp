#pragma once

#include <string>
#include <string_view>

#include "shared_signin/net_client.hpp"
#include "shared_signin/net_reply.hpp"
#include "support/expected.hpp"

namespace orvan::shared_signin {

// The service's sign-in calls, each one request on `client`.
support::Expected<RefreshedSession, NetFailure> refresh_session(SigninHttpClient& client,
                                                                std::string_view refresh_token);
support::Expected<std::string, NetFailure> request_ticket(SigninHttpClient& client,
                                                          std::string_view access_token);
support::Expected<ClientSession, NetFailure> exchange_client_session(SigninHttpClient& client,
                                                                     std::string_view ticket);
// Revokes the session everywhere; every outcome is dropped.
void post_logout(SigninHttpClient& client, std::string_view refresh_token);

}  // namespace orvan::shared_signin
