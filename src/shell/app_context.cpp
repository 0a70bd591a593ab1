#include "shell/app_context.hpp"

#include <pthread.h>

#include <optional>

#include "common/fatal.hpp"
#include "orvan/config/app_context.hpp"

namespace orvan {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

void* run_build(void* result) {
    static_cast<std::optional<vitrine::Context>*>(result)->emplace(
        orvan::config::build_app_context());
    return nullptr;
}

// pthread attributes released on every path.
class ThreadAttributes {
  public:
    ThreadAttributes() { ok_ = pthread_attr_init(&attr_) == 0; }
    ~ThreadAttributes() {
        if (ok_) {
            pthread_attr_destroy(&attr_);
        }
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    bool with_stack(std::size_t bytes) {
        return ok_ && pthread_attr_setstacksize(&attr_, bytes) == 0;
    }
    const pthread_attr_t* get() const { return &attr_; }

  private:
    pthread_attr_t attr_{};
    bool ok_ = false;
};

}  // namespace

vitrine::Context build_context_on_large_stack() {
    std::optional<vitrine::Context> result;
    ThreadAttributes attributes;
    pthread_t thread{};
    if (!attributes.with_stack(kContextStackBytes) ||
        pthread_create(&thread, attributes.get(), run_build, &result) != 0) {
        fatal_error("unable to create thread with 8MiB stack");
    }
    if (pthread_join(thread, nullptr) != 0 || !result) {
        fatal_error("the application context could not be built");
    }
    return std::move(*result);
}

}  // namespace orvan
