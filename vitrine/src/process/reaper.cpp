#include "reaper.hpp"

#include <errno.h>
#include <pthread.h>
#include <sys/wait.h>

#include <cstdint>

namespace vitrine::process_detail {

namespace {

// Reaper threads only wait, so a small stack does.
constexpr size_t reaper_stack_size = 64 * 1024;

void* reap(void* pid_as_pointer) {
    auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(pid_as_pointer));
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

bool start_reaper_thread(pid_t pid) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ::pthread_attr_setstacksize(&attributes, reaper_stack_size);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    void* argument = reinterpret_cast<void*>(static_cast<std::intptr_t>(pid));
    bool started = ::pthread_create(&thread, &attributes, reap, argument) == 0;
    ::pthread_attr_destroy(&attributes);
    return started;
}

}  // namespace

void reap_in_background(pid_t pid) {
    if (!start_reaper_thread(pid)) {
        // No thread to spare: collect it now if it has already ended.
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace vitrine::process_detail
