#pragma once

// Owners of the GLib and libsecret objects the vault works with. Private to
// the vault's files, the only ones of the library that speak to GLib.

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace orvan::signin::glib {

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

// A cancellable that cancels itself once `limit` has passed, so that a
// Secret Service that never answers (a hung daemon, a D-Bus activation that
// does not finish, a prompt nobody answers) cannot hold the caller's thread
// without bound. The watchdog ends with the object.
class CallDeadline {
  public:
    explicit CallDeadline(std::chrono::milliseconds limit);
    ~CallDeadline();
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

    GCancellable* cancellable() const { return cancellable_.get(); }
    // True when the limit cancelled the call.
    bool expired() const { return g_cancellable_is_cancelled(cancellable_.get()) != FALSE; }

  private:
    std::unique_ptr<GCancellable, ObjectDeleter> cancellable_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watchdog_;
};

}  // namespace orvan::signin::glib
