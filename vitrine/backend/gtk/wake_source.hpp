#pragma once

#include <glib.h>

#include <functional>

#include "glib/owned.hpp"

namespace vitrine::detail {

// A source on the default main context that runs `on_wake` on the loop thread
// after wake() has been called from any thread. Several wakes before the loop
// gets to it run `on_wake` once. Nothing of it stays on the context once it is
// destroyed, so a later loop on the same context never calls into a freed owner.
class WakeSource {
  public:
    explicit WakeSource(std::function<void()> on_wake);
    ~WakeSource();
    WakeSource(const WakeSource&) = delete;
    WakeSource& operator=(const WakeSource&) = delete;

    void wake();

  private:
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer);

    std::function<void()> on_wake_;
    glib::Owned<GSource, &g_source_unref> source_;
};

}  // namespace vitrine::detail
