#pragma once

// Owners of the GLib and libsecret objects the vault works with. Private to
// the vault's files, the only ones of the library that speak to GLib.

#include <libsecret/secret.h>

#include <memory>

namespace orvan::shared_signin::glib {

struct ErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
struct ValueDeleter {
    void operator()(SecretValue* v) const { secret_value_unref(v); }
};
struct TableDeleter {
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ObjectDeleter {
    void operator()(gpointer o) const { g_object_unref(o); }
};
struct ItemListDeleter {
    void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};

using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;
using TablePtr = std::unique_ptr<GHashTable, TableDeleter>;
using ServicePtr = std::unique_ptr<SecretService, ObjectDeleter>;
using CollectionPtr = std::unique_ptr<SecretCollection, ObjectDeleter>;
using ItemListPtr = std::unique_ptr<GList, ItemListDeleter>;

}  // namespace orvan::shared_signin::glib
