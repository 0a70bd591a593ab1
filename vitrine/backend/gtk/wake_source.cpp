#include "wake_source.hpp"

namespace vitrine::detail {
namespace {

struct OwnedSource {
    GSource base;
    WakeSource* owner;
};

}  // namespace

WakeSource::WakeSource(std::function<void()> on_wake) : on_wake_(std::move(on_wake)) {
    static GSourceFuncs funcs = {nullptr, nullptr, &WakeSource::dispatch,
                                 nullptr, nullptr, nullptr};
    source_.reset(g_source_new(&funcs, sizeof(OwnedSource)));
    reinterpret_cast<OwnedSource*>(source_.get())->owner = this;
    g_source_set_name(source_.get(), "vitrine posted work");
    g_source_set_priority(source_.get(), G_PRIORITY_DEFAULT);
    g_source_set_ready_time(source_.get(), -1);
    g_source_attach(source_.get(), nullptr);
}

WakeSource::~WakeSource() {
    // Off the context first, so it is never dispatched again; the handle
    // then drops the last reference.
    g_source_destroy(source_.get());
}

void WakeSource::wake() {
    // Takes the context's lock and wakes its poll; safe from any thread.
    g_source_set_ready_time(source_.get(), 0);
}

gboolean WakeSource::dispatch(GSource* source, GSourceFunc, gpointer) {
    // Disarmed before running, so a wake that comes in meanwhile runs it again.
    g_source_set_ready_time(source, -1);
    reinterpret_cast<OwnedSource*>(source)->owner->on_wake_();
    return G_SOURCE_CONTINUE;
}

}  // namespace vitrine::detail
