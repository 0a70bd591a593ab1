#include "vitrine/runtime.hpp"

#include <algorithm>
#include <thread>

#include "blocking_pool.hpp"
#include "worker_pool.hpp"

namespace vitrine {

class Runtime::Pools {
  public:
    Pools(unsigned workers, unsigned max_blocking, std::chrono::milliseconds blocking_idle)
        : workers_(workers), blocking_(max_blocking, blocking_idle) {}

    void shut_down() {
        // Both refuse new work before either is joined, so that work finishing
        // in one pool cannot start anything in the other.
        workers_.stop();
        blocking_.stop();
        workers_.join();
        blocking_.join();
    }

    runtime_detail::WorkerPool workers_;
    runtime_detail::BlockingPool blocking_;
};

namespace {

unsigned default_worker_count() {
    return std::max(2u, std::thread::hardware_concurrency());
}

}  // namespace

Runtime::Runtime(unsigned workers, unsigned max_blocking, std::chrono::milliseconds blocking_idle)
    : pools_(std::make_unique<Pools>(workers == 0 ? default_worker_count() : workers, max_blocking,
                                     blocking_idle)) {}

// The pools are stopped while the Runtime is still whole, since running work
// may still call spawn on it until it has finished.
Runtime::~Runtime() {
    pools_->shut_down();
}

void Runtime::spawn(std::function<void()> task) {
    pools_->workers_.submit(std::move(task));
}

void Runtime::spawn_blocking(std::function<void()> job) {
    pools_->blocking_.submit(std::move(job));
}

bool Runtime::on_worker_thread() const {
    return pools_->workers_.owns_current_thread();
}

bool Runtime::on_blocking_thread() const {
    return pools_->blocking_.owns_current_thread();
}

unsigned Runtime::worker_count() const {
    return pools_->workers_.size();
}

unsigned Runtime::blocking_thread_count() const {
    return pools_->blocking_.thread_count();
}

}  // namespace vitrine
