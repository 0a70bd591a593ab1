#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "shared_signin/net_client.hpp"
#include "support/expected.hpp"

namespace orvan::shared_signin {

// 401/403 Refused; other non-2xx Unavailable; 2xx whose body is one JSON value
// (white space may follow) gives it, otherwise BadReply.
support::Expected<nlohmann::json, NetFailure> read_json_reply(const HttpReply& reply);

struct RefreshedSession {
    std::string access_token;
    std::string refresh_token;
};

struct ClientSession {
    std::string user_id;
    std::string token;
    std::string refresh_token;
};

// Field pickers of the replies, apart from the transport.
support::Expected<RefreshedSession, NetFailure> pick_refreshed_session(const nlohmann::json& v);
support::Expected<std::string, NetFailure> pick_ticket(const nlohmann::json& v);
support::Expected<ClientSession, NetFailure> pick_client_session(const nlohmann::json& v);

}  // namespace orvan::shared_signin
