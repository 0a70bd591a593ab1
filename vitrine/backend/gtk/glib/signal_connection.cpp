/*
 * Ties a signal handler to the lifetime of a SignalConnection, and checks a handler's shape
 * against the signal before connecting it. The connection holds its object only weakly, so it
 * never keeps the object alive and can be destroyed after it.
 */
#include "glib/signal_connection.hpp"

namespace vitrine::glib {

SignalConnection::SignalConnection(gpointer instance, gulong handler_id)
    : instance_(new GWeakRef), handler_id_(handler_id) {
    g_weak_ref_init(instance_.get(), instance);
}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
        // Drops the handler held so far; overwriting its id would leave it connected with nothing
        // to disconnect it.
        disconnect();
        instance_ = std::move(other.instance_);
        handler_id_ = other.handler_id_;
        other.handler_id_ = 0;
    }
    return *this;
}

void SignalConnection::disconnect() {
    if (!instance_ || handler_id_ == 0) {
        return;
    }
    // Yields a strong reference, or null if the object is gone, so the object cannot vanish during
    // the disconnect. That reference is given back below.
    if (gpointer instance = g_weak_ref_get(instance_.get())) {
        if (g_signal_handler_is_connected(instance, handler_id_)) {
            g_signal_handler_disconnect(instance, handler_id_);
        }
        g_object_unref(instance);
    }
    // Makes a second call, such as the destructor's after an explicit disconnect, do nothing.
    handler_id_ = 0;
    instance_.reset();
}

void SignalConnection::WeakRefClear::operator()(GWeakRef* ref) const {
    // GLib must forget the address before the memory is freed.
    g_weak_ref_clear(ref);
    delete ref;
}

namespace signal_detail {

gulong connect_checked(gpointer instance, const char* signal, GCallback handler, gpointer data,
                       std::size_t parameters, bool returns_boolean) {
    const GType type = G_TYPE_FROM_INSTANCE(instance);
    guint signal_id = 0;
    GQuark detail = 0;
    if (!g_signal_parse_name(signal, type, &signal_id, &detail, TRUE)) {
        // g_error aborts the process, so nothing below runs with an unknown signal.
        g_error("vitrine: %s has no signal %s", g_type_name(type), signal);
    }
    GSignalQuery query;
    g_signal_query(signal_id, &query);
    // The static-scope flag is a bit mixed into the type and would break the comparisons below.
    const GType returned = query.return_type & ~G_SIGNAL_TYPE_STATIC_SCOPE;
    // The count leaves out the instance and the user data: echo_message in the benchmark takes
    // four parameters, so the signal must have 2 and return a gboolean.
    if (query.n_params != parameters || (returned == G_TYPE_BOOLEAN) != returns_boolean ||
        (!returns_boolean && returned != G_TYPE_NONE)) {
        g_error("vitrine: the handler of %s::%s does not match the signal", g_type_name(type),
                signal);
    }
    return g_signal_connect_data(instance, signal, handler, data, nullptr, GConnectFlags{});
}

}  // namespace signal_detail

}  // namespace vitrine::glib
