#pragma once

#include <filesystem>
#include <string>

#include "support/expected.hpp"

namespace orvan::shared_signin {

// Blocking jobs behind the page's sign-in commands. Each builds its own
// context, writes exactly one log line and returns a boolean or the failure
// word ("busy", "refused", "no-vault", "unavailable", "bad-reply",
// "bad-token", "bad-ticket").

// Access token -> ticket -> client session -> stored shared record.
support::Expected<bool> mint_job(std::filesystem::path dir, std::string access_token);
// Ticket -> client session -> stored shared record.
support::Expected<bool> adopt_job(std::filesystem::path dir, std::string ticket);
// Sign out everywhere; true when a valid record existed.
support::Expected<bool> forget_job(std::filesystem::path dir);

}  // namespace orvan::shared_signin
