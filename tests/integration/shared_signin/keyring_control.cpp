#include "keyring_control.hpp"

#include <gio/gio.h>
#include <signal.h>

#include <memory>
#include <string>

namespace orvan::shared_signin::testing {
namespace {

constexpr char kSecrets[] = "org.freedesktop.secrets";
constexpr char kServicePath[] = "/org/freedesktop/secrets";
constexpr char kServiceInterface[] = "org.freedesktop.Secret.Service";
// The test session's keyring is made with this password, as the daemon read
// it from its standard input, line feed included (tests/tools/session).
constexpr char kKeyringPassword[] = "test\n";

struct VariantDeleter {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct ObjectDeleter {
    void operator()(gpointer o) const { g_object_unref(o); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;
using BusPtr = std::unique_ptr<GDBusConnection, ObjectDeleter>;

// A connection of its own: the plain session opened below ends with it.
BusPtr private_bus() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr) {
        return nullptr;
    }
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return BusPtr(bus);
}

VariantPtr call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
                GVariant* args) {
    GError* error = nullptr;
    VariantPtr reply(g_dbus_connection_call_sync(bus, kSecrets, path, interface, method, args,
                                                 nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                                 &error));
    if (error != nullptr) {
        g_printerr("keyring control: %s: %s\n", method, error->message);
        g_error_free(error);
    }
    return reply;
}

std::string default_collection(GDBusConnection* bus) {
    const VariantPtr reply =
        call(bus, kServicePath, kServiceInterface, "ReadAlias", g_variant_new("(s)", "default"));
    if (!reply) {
        return {};
    }
    const gchar* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    return path != nullptr && std::string(path) != "/" ? path : "";
}

}  // namespace

bool lock_default_collection() {
    const BusPtr bus = private_bus();
    const std::string collection = bus ? default_collection(bus.get()) : "";
    if (collection.empty()) {
        return false;
    }
    const gchar* paths[] = {collection.c_str(), nullptr};
    return call(bus.get(), kServicePath, kServiceInterface, "Lock",
                g_variant_new("(^ao)", paths)) != nullptr &&
           default_collection_locked();
}

bool unlock_default_collection() {
    const BusPtr bus = private_bus();
    const std::string collection = bus ? default_collection(bus.get()) : "";
    if (collection.empty()) {
        return false;
    }
    const VariantPtr session = call(bus.get(), kServicePath, kServiceInterface, "OpenSession",
                                    g_variant_new("(sv)", "plain", g_variant_new_string("")));
    if (!session) {
        return false;
    }
    const gchar* session_path = nullptr;
    g_variant_get(session.get(), "(v&o)", nullptr, &session_path);
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session_path, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kKeyringPassword,
                                  sizeof kKeyringPassword - 1, 1),
        "text/plain");
    return call(bus.get(), kServicePath,
                "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                "UnlockWithMasterPassword",
                g_variant_new("(o@(oayays))", collection.c_str(), secret)) != nullptr &&
           !default_collection_locked();
}

bool default_collection_locked() {
    const BusPtr bus = private_bus();
    const std::string collection = bus ? default_collection(bus.get()) : "";
    if (collection.empty()) {
        return false;
    }
    const VariantPtr reply =
        call(bus.get(), collection.c_str(), "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"));
    if (!reply) {
        return false;
    }
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    const VariantPtr owned(value);
    return g_variant_get_boolean(value) != FALSE;
}

int secret_service_pid() {
    const BusPtr bus = private_bus();
    if (!bus) {
        return 0;
    }
    const VariantPtr reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", kSecrets), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr));
    if (!reply) {
        return 0;
    }
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    return static_cast<int>(pid);
}

FrozenKeyring::FrozenKeyring() : pid_(secret_service_pid()) {
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) != 0) {
        pid_ = 0;
    }
}

FrozenKeyring::~FrozenKeyring() {
    if (pid_ > 0) {
        ::kill(pid_, SIGCONT);
    }
}

LockedKeyring::LockedKeyring() : locked_(lock_default_collection()) {}

}  // namespace orvan::shared_signin::testing
