#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "shared_signin/net_client.hpp"
#include "shared_signin/record.hpp"
#include "shared_signin/vault.hpp"
#include "support/expected.hpp"

namespace orvan::shared_signin {

inline constexpr std::chrono::milliseconds SIGNIN_LOCK_WAIT{3000};

// What every sign-in operation works with; built by it, dropped when it ends.
struct SigninContext {
    VaultKey vault;
    std::filesystem::path dir;
    std::chrono::milliseconds lock_wait;
    SigninHttpClient client;
};

SigninContext make_signin_context(std::filesystem::path dir);

// An error text (vault not reachable or readable), nullopt (no entry, or one
// that is not a valid record), or the record. Takes no lock.
support::Expected<std::optional<SharedRecord>> read_shared_record(const SigninContext& context);

}  // namespace orvan::shared_signin
