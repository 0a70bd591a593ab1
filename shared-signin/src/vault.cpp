// The shared record's entry in the user's Secret Service store (libsecret).
// The only file of the library that speaks to GLib.

#include "shared_signin/vault.hpp"

#include <libsecret/secret.h>

#include <memory>

#include "shared_signin/text.hpp"

namespace orvan::signin {
namespace {

const SecretSchema* shared_schema() {
    static const SecretSchema schema = {"ir.orvan.desktop.signin.Shared",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

struct ErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
struct ValueDeleter {
    void operator()(SecretValue* v) const { secret_value_unref(v); }
};
struct TableDeleter {
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;
using TablePtr = std::unique_ptr<GHashTable, TableDeleter>;

// The attribute table naming the entry; the strings live in `key`.
TablePtr attributes_of(const VaultKey& key) {
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("service"),
                        const_cast<char*>(key.service.c_str()));
    g_hash_table_insert(table, const_cast<char*>("account"),
                        const_cast<char*>(key.account.c_str()));
    return TablePtr(table);
}

std::string error_text(const GError* error, const char* fallback) {
    return error != nullptr && error->message != nullptr ? std::string(error->message) : fallback;
}

std::size_t utf16_units(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80) {
            units += (b >= 0xF0) ? 2 : 1;
        }
    }
    return units;
}

}  // namespace

VaultKey vault_key() {
    return VaultKey{"ir.orvan.desktop.signin", "shared"};
}

support::Expected<void> vault_store(const VaultKey& key, std::string_view text) {
    // Every shell of the family must be able to hold what one of them stores.
    if (utf16_units(text) > kVaultMaxUnits) {
        return support::unexpected("the secret is too long for the credential store");
    }
    if (!is_valid_utf8(text)) {
        return support::unexpected("the secret is not UTF-8 text");
    }
    const std::string secret(text);
    const TablePtr attributes = attributes_of(key);
    GError* raw_error = nullptr;
    const std::string label = key.account + "." + key.service;
    const gboolean stored =
        secret_password_storev_sync(shared_schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                    label.c_str(), secret.c_str(), nullptr, &raw_error);
    const ErrorPtr error(raw_error);
    if (!stored || error) {
        return support::unexpected(
            error_text(error.get(), "the credential store refused the write"));
    }
    return {};
}

support::Expected<void> vault_delete(const VaultKey& key) {
    const TablePtr attributes = attributes_of(key);
    GError* raw_error = nullptr;
    secret_password_clearv_sync(shared_schema(), attributes.get(), nullptr, &raw_error);
    const ErrorPtr error(raw_error);
    // Without an error, "nothing was there" also counts as deleted.
    if (error) {
        return support::unexpected(
            error_text(error.get(), "the credential store refused the delete"));
    }
    return {};
}

support::Expected<std::optional<std::string>> vault_read(const VaultKey& key) {
    const TablePtr attributes = attributes_of(key);
    GError* raw_error = nullptr;
    const ValuePtr value(secret_password_lookupv_binary_sync(shared_schema(), attributes.get(),
                                                             nullptr, &raw_error));
    const ErrorPtr error(raw_error);
    if (error) {
        return support::unexpected(error_text(error.get(), "the credential store cannot be read"));
    }
    if (!value) {
        return std::optional<std::string>();
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    std::string text(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
    if (!is_valid_utf8(text)) {
        return support::unexpected("the stored secret has a bad encoding");
    }
    return std::optional<std::string>(std::move(text));
}

}  // namespace orvan::signin
