#pragma once

#include <string_view>

namespace orvan::shared_signin {

// The failure of a sign-in job or of the sign-out everywhere. Owns no memory.
class SigninFailure {
  public:
    enum class Kind { Busy, Refused, NoVault, Other };

    static SigninFailure busy() { return SigninFailure(Kind::Busy, "busy"); }
    static SigninFailure refused() { return SigninFailure(Kind::Refused, "refused"); }
    static SigninFailure no_vault() { return SigninFailure(Kind::NoVault, "no-vault"); }
    // The sign-out marker could not be advanced, so running shells are not told.
    static SigninFailure no_marker() { return SigninFailure(Kind::Other, "no-marker"); }
    static SigninFailure unavailable() { return SigninFailure(Kind::Other, "unavailable"); }
    static SigninFailure bad_reply() { return SigninFailure(Kind::Other, "bad-reply"); }
    static SigninFailure bad_token() { return SigninFailure(Kind::Other, "bad-token"); }
    static SigninFailure bad_ticket() { return SigninFailure(Kind::Other, "bad-ticket"); }

    Kind kind() const { return kind_; }
    std::string_view word() const { return word_; }

  private:
    SigninFailure(Kind kind, std::string_view word) : kind_(kind), word_(word) {}
    Kind kind_;
    std::string_view word_;
};

}  // namespace orvan::shared_signin
