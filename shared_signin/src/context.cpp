/*
 * Bundles what a sign-in operation needs into one context and reads the stored record through that
 * context's vault.
 */
#include "shared_signin/context.hpp"

#include "shared_signin/net_client.hpp"
#include "shared_signin/record_reader.hpp"

namespace orvan::shared_signin {

SigninContext make_signin_context(std::filesystem::path dir) {
    VaultKey vault = vault_key();
    SigninHttpClient client = signin_http_client();
    return SigninContext{std::move(vault), std::move(dir), SIGNIN_LOCK_WAIT, std::move(client)};
}

support::Expected<std::optional<SharedRecord>> read_shared_record(const SigninContext& context) {
    auto stored = vault_read(context.vault);
    if (!stored) {
        return support::unexpected(std::move(stored).error());
    }
    // Nothing stored is a success holding an empty optional, so callers can tell it from a vault
    // that failed to read.
    if (!stored->has_value()) {
        return std::optional<SharedRecord>();
    }
    return parse_shared_record(**stored);
}

}  // namespace orvan::shared_signin
