// The shared record's entry in the user's Secret Service store (libsecret).
// With vault_deadline.cpp the only files of the library that speak to GLib.
//
// The vault never asks the Secret Service to unlock anything: an unlock
// prompt can wait for a person without end, and the callers include the
// event loop at start-up. A locked entry or collection is a vault error, so
// that no caller takes a locked keyring for an empty one.

#include "shared_signin/vault.hpp"

#include <string>
#include <utility>

#include "support/text/utf8.hpp"
#include "vault_deadline.hpp"
#include "vault_glib.hpp"

namespace orvan::shared_signin {
namespace {

using glib::CallDeadline;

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

// The attribute table naming the entry; the strings live in `key`.
glib::TablePtr attributes_of(const VaultKey& key) {
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(table, const_cast<char*>("service"),
                        const_cast<char*>(key.service.c_str()));
    g_hash_table_insert(table, const_cast<char*>("account"),
                        const_cast<char*>(key.account.c_str()));
    return glib::TablePtr(table);
}

// The text of a failed call: its own message, or that it ran out of time.
support::Unexpected<std::string> failure(const CallDeadline& deadline, GError* raw_error,
                                         const char* fallback) {
    const glib::ErrorPtr error(raw_error);
    if (deadline.expired()) {
        return support::unexpected("the credential store did not answer in time");
    }
    if (error && error->message != nullptr) {
        return support::unexpected(std::string(error->message));
    }
    return support::unexpected(fallback);
}

std::size_t utf16_units(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        if (!support::text::is_utf8_continuation(c)) {
            units += (static_cast<unsigned char>(c) >= 0xF0) ? 2 : 1;
        }
    }
    return units;
}

support::Expected<glib::ServicePtr> open_service(const CallDeadline& deadline) {
    GError* error = nullptr;
    glib::ServicePtr service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.cancellable(), &error));
    if (!service || error != nullptr) {
        return failure(deadline, error, "the credential store cannot be reached");
    }
    return service;
}

// Every item of the entry, locked or not; with `load`, the secrets of the
// unlocked ones are fetched too.
support::Expected<glib::ItemListPtr> find_items(SecretService* service, const VaultKey& key,
                                                bool load, const CallDeadline& deadline) {
    const glib::TablePtr attributes = attributes_of(key);
    const auto flags = static_cast<SecretSearchFlags>(
        SECRET_SEARCH_ALL | (load ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE));
    GError* error = nullptr;
    glib::ItemListPtr items(secret_service_search_sync(service, shared_schema(), attributes.get(),
                                                       flags, deadline.cancellable(), &error));
    if (error != nullptr || deadline.expired()) {
        return failure(deadline, error, "the credential store cannot be searched");
    }
    return items;
}

bool any_locked(const GList* items) {
    for (const GList* it = items; it != nullptr; it = it->next) {
        if (secret_item_get_locked(SECRET_ITEM(it->data))) {
            return true;
        }
    }
    return false;
}

support::Expected<std::string> secret_text(SecretItem* item) {
    const glib::ValuePtr value(secret_item_get_secret(item));
    if (!value) {
        return support::unexpected("the stored secret cannot be read");
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    std::string text(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
    if (!support::text::is_valid_utf8(text)) {
        return support::unexpected("the stored secret has a bad encoding");
    }
    return text;
}

// Writing into a locked collection would ask for an unlock prompt.
support::Expected<void> check_default_collection(SecretService* service,
                                                 const CallDeadline& deadline) {
    GError* error = nullptr;
    const glib::CollectionPtr collection(
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                         deadline.cancellable(), &error));
    if (error != nullptr || deadline.expired()) {
        return failure(deadline, error, "the credential store cannot be reached");
    }
    if (!collection) {
        return support::unexpected("the credential store has no default collection");
    }
    if (secret_collection_get_locked(collection.get())) {
        return support::unexpected("the credential store is locked");
    }
    return {};
}

support::Expected<void> delete_items(const GList* items, const CallDeadline& deadline) {
    for (const GList* it = items; it != nullptr; it = it->next) {
        GError* error = nullptr;
        if (!secret_item_delete_sync(SECRET_ITEM(it->data), deadline.cancellable(), &error) ||
            error != nullptr) {
            return failure(deadline, error, "the credential store refused the delete");
        }
    }
    return {};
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
    if (!support::text::is_valid_utf8(text)) {
        return support::unexpected("the secret is not UTF-8 text");
    }
    const CallDeadline deadline(kVaultCallLimit);
    auto service = open_service(deadline);
    if (!service) {
        return support::unexpected(std::move(service).error());
    }
    if (auto writable = check_default_collection(service->get(), deadline); !writable) {
        return writable;
    }
    const std::string secret(text);
    const glib::TablePtr attributes = attributes_of(key);
    const std::string label = key.account + "." + key.service;
    GError* error = nullptr;
    const gboolean stored =
        secret_password_storev_sync(shared_schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                    label.c_str(), secret.c_str(), deadline.cancellable(), &error);
    if (!stored || error != nullptr) {
        return failure(deadline, error, "the credential store refused the write");
    }
    return {};
}

support::Expected<void> vault_delete(const VaultKey& key) {
    const CallDeadline deadline(kVaultCallLimit);
    auto service = open_service(deadline);
    if (!service) {
        return support::unexpected(std::move(service).error());
    }
    auto items = find_items(service->get(), key, false, deadline);
    if (!items) {
        return support::unexpected(std::move(items).error());
    }
    // A locked item cannot be deleted without a prompt; it stays, and the
    // caller must not count it as gone.
    if (any_locked(items->get())) {
        return support::unexpected("the credential store is locked");
    }
    if (auto deleted = delete_items(items->get(), deadline); !deleted) {
        return deleted;
    }
    // Done only when nothing of the entry is left, whatever the store said.
    auto left = find_items(service->get(), key, false, deadline);
    if (!left) {
        return support::unexpected(std::move(left).error());
    }
    if (left->get() != nullptr) {
        return support::unexpected("the entry is still stored");
    }
    return {};
}

support::Expected<std::optional<std::string>> vault_read(const VaultKey& key) {
    const CallDeadline deadline(kVaultCallLimit);
    auto service = open_service(deadline);
    if (!service) {
        return support::unexpected(std::move(service).error());
    }
    auto items = find_items(service->get(), key, true, deadline);
    if (!items) {
        return support::unexpected(std::move(items).error());
    }
    if (items->get() == nullptr) {
        return std::optional<std::string>();
    }
    // A locked item may hold the record: not knowing is not "no record".
    if (any_locked(items->get())) {
        return support::unexpected("the credential store is locked");
    }
    auto text = secret_text(SECRET_ITEM(items->get()->data));
    if (!text) {
        return support::unexpected(std::move(text).error());
    }
    return std::optional<std::string>(std::move(text).value());
}

}  // namespace orvan::shared_signin
