// A stand-in for a shell of the family in tests: with "probe:<mode>" as its
// first argument it runs one sign-in operation in a loop or holds the lock;
// otherwise it behaves like the program's entry, running the one-shot modes
// and exiting 99 where the program would go on to open its window.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "shared_signin/cli.hpp"
#include "shared_signin/context.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/jobs.hpp"
#include "shared_signin/lock.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/signout.hpp"

namespace {

using namespace orvan::shared_signin;
using namespace std::chrono_literals;

// Takes the lock `rounds` times; inside, claims a file of its own that no
// other holder may find present.
int lock_loop(const std::string& dir, int rounds, const std::string& witness_dir) {
    int overlaps = 0;
    int busy = 0;
    const std::string witness = witness_dir + "/inside";
    for (int i = 0; i < rounds; ++i) {
        auto lock = acquire_device_lock(dir, 20s);
        if (!lock) {
            ++busy;
            continue;
        }
        const int fd = ::open(witness.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) {
            ++overlaps;
        } else {
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (::getpid() % 7) * 100));
        ::unlink(witness.c_str());
    }
    std::printf("overlaps %d busy %d\n", overlaps, busy);
    return overlaps == 0 && busy == 0 ? 0 : 1;
}

// One attempt (wait 0) per trial, all takers released together by a FIFO
// per trial that the test opens for writing; a holder claims the witness
// file for a few milliseconds. Prints one line per trial.
int stale_race(const std::string& dir, const std::string& witness_dir,
               const std::string& barrier_dir, int trials) {
    const std::string witness = witness_dir + "/inside";
    for (int t = 0; t < trials; ++t) {
        const int go = ::open((barrier_dir + "/go-" + std::to_string(t)).c_str(), O_RDONLY);
        if (go < 0) {
            std::printf("no barrier\n");
            return 1;
        }
        ::close(go);
        auto lock = acquire_device_lock(dir, 0ms);
        const char* line = "busy";
        if (lock) {
            const int fd = ::open(witness.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
            line = fd < 0 ? "overlap" : "held";
            std::this_thread::sleep_for(5ms);
            if (fd >= 0) {
                ::close(fd);
                ::unlink(witness.c_str());
            }
            lock->release();
        }
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    return 0;
}

// Writes the marker again and again until killed.
int marker_loop() {
    std::printf("writing\n");
    std::fflush(stdout);
    for (;;) {
        if (!write_signed_out_at(signin_dir())) {
            return 1;
        }
    }
}

int hold_lock(const std::string& dir) {
    auto lock = acquire_device_lock(dir, 5s);
    if (!lock) {
        std::printf("busy\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int signout_loop(int rounds) {
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        SigninContext context = make_signin_context(signin_dir());
        context.lock_wait = 20s;
        if (!sign_out_everywhere(context))
            ++failures;
    }
    std::printf("failures %d\n", failures);
    return failures == 0 ? 0 : 1;
}

int mint(const std::string& access) {
    const auto result = mint_job(signin_dir(), access);
    std::printf("%s\n", result ? "minted" : result.error().c_str());
    std::fflush(stdout);
    return result ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const std::string mode = args.size() > 1 ? args[1] : "";
    if (mode == "probe:lock-loop" && args.size() == 5) {
        return lock_loop(args[2], std::stoi(args[3]), args[4]);
    }
    if (mode == "probe:stale-race" && args.size() == 6) {
        return stale_race(args[2], args[3], args[4], std::stoi(args[5]));
    }
    if (mode == "probe:marker-loop") {
        return marker_loop();
    }
    if (mode == "probe:hold-lock" && args.size() == 3) {
        return hold_lock(args[2]);
    }
    if (mode == "probe:signout-loop" && args.size() == 3) {
        return signout_loop(std::stoi(args[2]));
    }
    if (mode == "probe:mint" && args.size() == 3) {
        return mint(args[2]);
    }
    if (const auto code = run_signin_cli(args)) {
        return *code;
    }
    std::printf("no sign-in switch\n");
    return 99;
}
