#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvan::shared_signin {

// Milliseconds since 1970-01-01 00:00 UTC by the system clock; 0 before then.
std::int64_t now_millis();

// True when any byte lies outside A-Z a-z 0-9 + - . / = _ ~ (false for "").
bool token_has_bad_char(std::string_view text);
// 1 to 64 bytes of A-Z a-z 0-9 _ -.
bool user_id_is_valid(std::string_view user_id);
// 16 to 4096 bytes without a bad character.
bool refresh_token_is_valid(std::string_view token);

// The shared session of the family's shells. Every instance satisfies the
// rules above: it comes from make() or from parse_shared_record().
class SharedRecord {
  public:
    static constexpr std::uint8_t kVersion = 1;

    // nullopt when the user id or refresh token breaks a rule.
    static std::optional<SharedRecord> make(std::string_view user_id,
                                            std::string_view refresh_token);

    std::uint8_t v() const { return v_; }
    const std::string& user_id() const { return user_id_; }
    const std::string& refresh_token() const { return refresh_token_; }
    std::int64_t updated_at() const { return updated_at_; }

    // {"v":1,"user_id":"…","refresh_token":"…","updated_at":…}
    std::string to_json() const;

  private:
    friend std::optional<SharedRecord> parse_shared_record(std::string_view text);
    SharedRecord(std::string user_id, std::string refresh_token, std::int64_t updated_at);

    std::uint8_t v_ = kVersion;
    std::string user_id_;
    std::string refresh_token_;
    std::int64_t updated_at_ = 0;
};

}  // namespace orvan::shared_signin
