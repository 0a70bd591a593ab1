// Sign-out reach: a real sign-out everywhere (device lock, vault delete on a
// private gnome-keyring, marker) in this process, and a second process that
// watches the way a running shell does: the signed-out-elsewhere check every
// poll period, against a stand-in for the main window's web view that
// reports the navigation to the sign-in wall. Each sign-out starts at a
// random point of the watcher's period; the time measured runs from the
// sign-out's return to the watcher's report.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "shared_signin/context.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/signout.hpp"
#include "signin_commands/signout_check.hpp"
#include "signin_commands/signout_watch.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSignOuts = 200;
constexpr char kWatchSwitch[] = "--watch-as-shell";

class ReportingView final : public orvan::SignoutView {
  public:
    bool clear_browsing_data() override { return true; }
    bool navigate(const std::string&) override {
        std::fputs("reached\n", stdout);
        std::fflush(stdout);
        return true;
    }
    bool reports_current_url() override { return true; }
};

// The watcher's loop, as the shell runs it, on the stand-in view.
int watch() {
    orvan::shared_signin::LAST_SIGNED_OUT_AT.store(
        orvan::shared_signin::read_signed_out_at(orvan::shared_signin::signin_dir()));
    std::fputs("watching\n", stdout);
    std::fflush(stdout);
    ReportingView view;
    for (;;) {
        std::this_thread::sleep_for(orvan::kSignoutPollPeriod);
        const std::int64_t marker =
            orvan::shared_signin::read_signed_out_at(orvan::shared_signin::signin_dir());
        orvan::check_signed_out_elsewhere(view, "https://localhost/app/scada", marker,
                                          orvan::shared_signin::LAST_SIGNED_OUT_AT);
    }
}

// The watcher process with its standard output on a pipe; killed on drop.
class Watcher {
  public:
    explicit Watcher(const char* self) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Its sign-in log line per sign-out is not part of the figures.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(self), const_cast<char*>(kWatchSwitch), nullptr};
        if (posix_spawn(&pid_, self, &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
    }
    ~Watcher() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ != nullptr)
            std::fclose(out_);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    std::string next_line() {
        char line[64];
        return out_ != nullptr && std::fgets(line, sizeof line, out_) ? line : "";
    }

  private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
};

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

const char* g_self = nullptr;

void BM_SignOutReachesAnotherShell(benchmark::State& state) {
    char pattern[] = "/tmp/signout-reach.XXXXXX";
    const std::filesystem::path dir = std::filesystem::path(::mkdtemp(pattern)) / "signin";
    ::setenv("ORVAN_SIGNIN_DIR", dir.c_str(), 1);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase_ms(0, 1500);
    std::vector<double> reach_ms;
    for (auto _ : state) {
        Watcher watcher(g_self);
        if (watcher.next_line() != "watching\n") {
            state.SkipWithError("the watcher did not start");
            break;
        }
        reach_ms.clear();
        for (int i = 0; i < kSignOuts; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(phase_ms(random)));
            orvan::shared_signin::SigninContext context =
                orvan::shared_signin::make_signin_context(dir);
            if (!orvan::shared_signin::sign_out_everywhere(context)) {
                state.SkipWithError("a sign-out failed");
                break;
            }
            const auto signed_out = Clock::now();
            if (watcher.next_line() != "reached\n") {
                state.SkipWithError("the watcher did not report");
                break;
            }
            reach_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - signed_out).count());
        }
        state.SetIterationTime(reach_ms.empty() ? 0.0 : percentile(reach_ms, 0.5) / 1000.0);
    }
    std::filesystem::remove_all(dir.parent_path());
    if (!reach_ms.empty()) {
        state.counters["p50_ms"] = percentile(reach_ms, 0.5);
        state.counters["p99_ms"] = percentile(reach_ms, 0.99);
        state.counters["max_ms"] = percentile(reach_ms, 1.0);
        state.counters["period_ms"] =
            std::chrono::duration<double, std::milli>(orvan::kSignoutPollPeriod).count();
        state.counters["sign_outs"] = static_cast<double>(reach_ms.size());
    }
}

}  // namespace

BENCHMARK(BM_SignOutReachesAnotherShell)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == kWatchSwitch) {
        return watch();
    }
    // The sign-out needs a keyring: without the session's, run again inside
    // a private session with one.
    if (std::getenv("ORVAN_REACH_BENCH_IN_SESSION") == nullptr) {
        ::setenv("ORVAN_REACH_BENCH_IN_SESSION", "1", 1);
        std::vector<char*> args{const_cast<char*>(ORVAN_TEST_SESSION),
                                const_cast<char*>("--keyring"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror("session");
        return 1;
    }
    g_self = "/proc/self/exe";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
