#pragma once

#include <glib-object.h>

#include <memory>

namespace vitrine::glib {

// Calls `Release` on what a handle holds when the handle lets go of it.
template <auto Release>
struct ReleaseWith {
    template <class T>
    void operator()(T* held) const {
        Release(held);
    }
};

// One owned reference of something GLib (or a library built on it) handed
// over, released by that kind's own function however the scope is left.
template <class T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

template <class T>
using Object = Owned<T, &g_object_unref>;
using Error = Owned<GError, &g_error_free>;
using Bytes = Owned<GBytes, &g_bytes_unref>;
using Variant = Owned<GVariant, &g_variant_unref>;
using String = Owned<char, &g_free>;

// Takes over the reference a "transfer full" result gives the caller.
template <class T>
Object<T> adopt(T* object) {
    return Object<T>(object);
}

// Takes a reference of its own to an object someone else keeps ("transfer
// none"); a floating reference (a new widget, a new variant) is sunk.
template <class T>
Object<T> share(T* object) {
    if (object) {
        g_object_ref_sink(object);
    }
    return Object<T>(object);
}

// An out-parameter that lands in a handle: g_thing_new(..., out(error)).
template <class Handle>
class Out {
  public:
    explicit Out(Handle& handle) : handle_(handle) {}
    ~Out() { handle_.reset(raw_); }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    operator typename Handle::pointer *() { return &raw_; }

  private:
    Handle& handle_;
    typename Handle::pointer raw_ = nullptr;
};

template <class Handle>
Out<Handle> out(Handle& handle) {
    return Out<Handle>(handle);
}

}  // namespace vitrine::glib
