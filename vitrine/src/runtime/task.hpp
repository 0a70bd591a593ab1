#pragma once

#include <functional>

namespace vitrine::runtime_detail {

using Task = std::function<void()>;

// Runs one task, reporting on standard error, instead of passing on, anything
// it throws: a pool thread must outlive a faulty task.
void run_guarded(const Task& task, const char* pool_name) noexcept;

}  // namespace vitrine::runtime_detail
