#include "task.hpp"

#include <cstdio>
#include <exception>

namespace vitrine::runtime_detail {

void run_guarded(const Task& task, const char* pool_name) noexcept {
    try {
        task();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vitrine: a %s task failed: %s\n", pool_name, error.what());
    } catch (...) {
        std::fprintf(stderr, "vitrine: a %s task failed with an unknown exception\n", pool_name);
    }
}

}  // namespace vitrine::runtime_detail
