#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "support/expected.hpp"

namespace orvan::shared_signin {

// Names the credential of the shared record in the user's secret store.
struct VaultKey {
    std::string service;
    std::string account;
};

// service "ir.orvan.desktop.signin", account "shared".
VaultKey vault_key();

// The longest text (in UTF-16 code units) any shell of the family can store.
inline constexpr std::size_t kVaultMaxUnits = 1280;

// The longest any one vault operation may take before it is given up as
// failed; no operation ever asks to unlock the store.
inline constexpr std::chrono::seconds kVaultCallLimit{3};

// Replaces the stored text as a whole; an error text on failure (the previous
// entry then stays).
support::Expected<void> vault_store(const VaultKey& key, std::string_view text);
// Removes the entry; success also when there was none, and only when no
// item of it is left (a locked item is an error, not a deletion).
support::Expected<void> vault_delete(const VaultKey& key);
// The stored text, nullopt when no entry exists, or an error text (store not
// reachable or not answering, entry locked, or a secret that is not UTF-8
// text).
support::Expected<std::optional<std::string>> vault_read(const VaultKey& key);

}  // namespace orvan::shared_signin
