/*
 * Defines what a valid stored record is and writes it as JSON. make() checks the user id and
 * refresh token and stamps the current time; to_json() then joins the fields without escaping,
 * which works only because the two checks admit no character that needs it. The constructor itself
 * checks nothing, so whoever calls it must run the same checks first.
 */
#include "shared_signin/record.hpp"

#include <chrono>

#include "support/text/ascii.hpp"

namespace orvan::shared_signin {
namespace {

// to_json() relies on this set: a quote, backslash or control byte added here would break its
// output.
bool is_token_byte(char b) {
    switch (b) {
        case '+':
        case '-':
        case '.':
        case '/':
        case '=':
        case '_':
        case '~':
            return true;
        default:
            return support::text::is_ascii_alnum(b);
    }
}

}  // namespace

std::int64_t now_millis() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before 1970 gives 0 rather than a negative time.
    return millis < 0 ? 0 : static_cast<std::int64_t>(millis);
}

bool token_has_bad_char(std::string_view text) {
    for (const char c : text) {
        if (!is_token_byte(c)) {
            return true;
        }
    }
    return false;
}

bool user_id_is_valid(std::string_view user_id) {
    if (user_id.empty() || user_id.size() > 64) {
        return false;
    }
    for (const char c : user_id) {
        if (!support::text::is_ascii_alnum(c) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool refresh_token_is_valid(std::string_view token) {
    // The length is tested here because token_has_bad_char() finds nothing wrong with an empty
    // text.
    return token.size() >= 16 && token.size() <= 4096 && !token_has_bad_char(token);
}

SharedRecord::SharedRecord(std::string user_id, std::string refresh_token, std::int64_t updated_at)
    : user_id_(std::move(user_id)),
      refresh_token_(std::move(refresh_token)),
      updated_at_(updated_at) {}

std::optional<SharedRecord> SharedRecord::make(std::string_view user_id,
                                               std::string_view refresh_token) {
    if (!user_id_is_valid(user_id) || !refresh_token_is_valid(refresh_token)) {
        return std::nullopt;
    }
    return SharedRecord(std::string(user_id), std::string(refresh_token), now_millis());
}

std::string SharedRecord::to_json() const {
    // Both alphabets are free of characters a JSON string must escape.
    std::string out;
    // The fixed text takes 52 bytes, which leaves 20 for the two numbers; a 13-digit time and a
    // one-digit version fit with room to spare.
    out.reserve(user_id_.size() + refresh_token_.size() + 72);
    out.append("{\"v\":").append(std::to_string(v_));
    out.append(",\"user_id\":\"").append(user_id_);
    out.append("\",\"refresh_token\":\"").append(refresh_token_);
    out.append("\",\"updated_at\":").append(std::to_string(updated_at_));
    out.push_back('}');
    return out;
}

}  // namespace orvan::shared_signin
