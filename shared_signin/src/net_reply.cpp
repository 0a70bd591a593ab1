/*
 * Turns the HTTP client's reply into typed results in two steps. read_json_reply judges the status
 * and parses the body; the pick functions then copy the wanted strings out of the parsed value. A
 * missing field and one of the wrong type end alike, as BadReply, while unknown fields are
 * ignored.
 */
#include <nlohmann/json.hpp>

#include "shared_signin/net_client.hpp"
#include "shared_signin/net_reply.hpp"

namespace orvan::shared_signin {
namespace {

using support::unexpected;

// The pointer leads into value, so it is good only while value lives unchanged; null when value is
// no object or lacks the name.
const nlohmann::json* field(const nlohmann::json& value, const char* name) {
    if (!value.is_object()) {
        return nullptr;
    }
    const auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
}

const std::string* string_field(const nlohmann::json& value, const char* name) {
    const nlohmann::json* f = field(value, name);
    return f != nullptr && f->is_string() ? f->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

support::Expected<nlohmann::json, NetFailure> read_json_reply(const HttpReply& reply) {
    // The status is judged before the body: post() stops at the head of a non-2xx reply, so with
    // the body tested first a 401 could end as BadReply instead of Refused.
    if (reply.status == 401 || reply.status == 403) {
        return unexpected(NetFailure::Refused);
    }
    if (reply.status < 200 || reply.status > 299) {
        return unexpected(NetFailure::Unavailable);
    }
    // A byte-order mark is not JSON white space.
    if (!reply.body_complete || reply.body.rfind("\xEF\xBB\xBF", 0) == 0) {
        return unexpected(NetFailure::BadReply);
    }
    // With exceptions off, bad JSON comes back as a discarded value.
    auto value = nlohmann::json::parse(reply.body, nullptr, false);
    if (value.is_discarded()) {
        return unexpected(NetFailure::BadReply);
    }
    return value;
}

support::Expected<RefreshedSession, NetFailure> pick_refreshed_session(const nlohmann::json& v) {
    const std::string* token = string_field(v, "token");
    const std::string* refresh = string_field(v, "refreshToken");
    if (token == nullptr || refresh == nullptr) {
        return unexpected(NetFailure::BadReply);
    }
    return RefreshedSession{*token, *refresh};
}

support::Expected<std::string, NetFailure> pick_ticket(const nlohmann::json& v) {
    const std::string* ticket = string_field(v, "ticket");
    if (ticket == nullptr || ticket->size() < 16) {
        return unexpected(NetFailure::BadReply);
    }
    return *ticket;
}

support::Expected<ClientSession, NetFailure> pick_client_session(const nlohmann::json& v) {
    const nlohmann::json* user = field(v, "user");
    // A user that is not an object, as in {"user":"abc"}, gives a null id here, since field()
    // looks only inside objects.
    const std::string* id = user != nullptr ? string_field(*user, "id") : nullptr;
    const std::string* token = string_field(v, "token");
    const std::string* refresh = string_field(v, "refreshToken");
    if (id == nullptr || id->empty() || token == nullptr || refresh == nullptr) {
        return unexpected(NetFailure::BadReply);
    }
    return ClientSession{*id, *token, *refresh};
}

}  // namespace orvan::shared_signin
