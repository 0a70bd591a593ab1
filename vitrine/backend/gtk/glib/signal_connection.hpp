#pragma once

#include <glib-object.h>

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>

namespace vitrine::glib {

// One handler connected to one signal of one object; destroying the
// connection disconnects the handler, unless the object is gone or has
// dropped its handlers already (a destroyed widget does).
class SignalConnection {
  public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, gulong handler_id);
    ~SignalConnection() { disconnect(); }
    SignalConnection(SignalConnection&&) noexcept = default;
    SignalConnection& operator=(SignalConnection&& other) noexcept;
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;

    void disconnect();

  private:
    struct WeakRefClear {
        void operator()(GWeakRef* ref) const;
    };

    // On the heap: GLib keeps the weak reference's address.
    std::unique_ptr<GWeakRef, WeakRefClear> instance_;
    gulong handler_id_ = 0;
};

namespace signal_detail {

// Connects after checking, at run time, that `instance` has `signal` and that
// the signal passes `parameters` arguments between the instance and the user
// data and returns a gboolean exactly when `returns_boolean`. A mismatch is a
// fault in the program, so it stops there rather than call a handler wrongly.
gulong connect_checked(gpointer instance, const char* signal, GCallback handler, gpointer data,
                       std::size_t parameters, bool returns_boolean);

template <class... Args>
using Last = std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>;

}  // namespace signal_detail

// Connects `handler` to `signal` of `instance`, with `data` as the handler's
// last argument. The handler's first parameter has the instance's type and
// its last the data's, checked by the compiler; the number of the signal's
// parameters and its return type are checked when connecting.
template <class Instance, class Return, class... Args, class Data>
SignalConnection connect(std::type_identity_t<Instance>* instance, const char* signal,
                         Return (*handler)(Instance*, Args...), Data* data) {
    static_assert(sizeof...(Args) >= 1, "the handler takes the user data last");
    static_assert(std::is_same_v<signal_detail::Last<Args...>, Data*>,
                  "the handler's last parameter must be the data's type");
    static_assert(std::is_void_v<Return> || std::is_same_v<Return, gboolean>,
                  "a signal handler returns nothing or a gboolean");
    const gulong id =
        signal_detail::connect_checked(instance, signal, reinterpret_cast<GCallback>(handler), data,
                                       sizeof...(Args) - 1, std::is_same_v<Return, gboolean>);
    return SignalConnection(instance, id);
}

}  // namespace vitrine::glib
