// Time from process start to the first page's load event: the shell beside a
// bare WebKitGTK window (bench/shell/bare_view.cpp) loading the same page from
// the same local HTTPS service, both with the renderer switches the shell sets
// for itself, and beside `chromium --app` on the same page when Chromium is
// installed, in rounds of one run whose order turns from round to round.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// The test build's service origin is on the tests' port.
const std::string kStartUrl =
    "https://localhost:" ORVAN_TEST_SERVICE_PORT "/app/scada?standalone=1&sv=1.0.0.8";

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The report service as a child: we read its lines through a pipe.
class ReportService {
  public:
    ReportService() {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) {
            std::abort();
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[1]);
            close(from_child[0]);
            execlp("node", "node", ORVAN_BENCH_SERVICE_SCRIPT, ORVAN_TEST_TLS_DIR,
                   ORVAN_TEST_SERVICE_PORT, nullptr);
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        stdin_ = to_child[1];
        lines_ = fdopen(from_child[0], "r");
        ready_ = next_line() == "ready";
    }
    ~ReportService() {
        close(stdin_);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        std::fclose(lines_);
    }
    bool ready() const { return ready_; }

    std::string next_line() {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, lines_) == nullptr) {
            return {};
        }
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        return line;
    }

    // The time of the next load report.
    std::optional<std::int64_t> next_load() {
        const std::string line = next_line();
        if (line.rfind("loaded ", 0) != 0) {
            return std::nullopt;
        }
        return std::stoll(line.substr(7));
    }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    FILE* lines_ = nullptr;
    bool ready_ = false;
};

ReportService& service() {
    static ReportService instance;
    return instance;
}

// The environment both programs start in: the renderer switches the shell
// would set for itself, and no shared sign-in.
void prepare_child_environment() {
    setenv("ORVAN_SHARED_SIGNIN", "0", 1);
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
}

pid_t start(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        prepare_child_environment();
        const int null_fd = ::open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Let the web and network processes of the window go before the next
    // start, so that one run's tear-down does not slow the next one's start.
    usleep(150 * 1000);
}

// Milliseconds from start to the page's load report; nullopt when none came.
std::optional<double> time_to_load(const std::vector<std::string>& argv) {
    const std::int64_t started = now_ms();
    const pid_t pid = start(argv);
    const std::optional<std::int64_t> loaded = service().next_load();
    stop(pid);
    if (!loaded) {
        return std::nullopt;
    }
    return static_cast<double>(*loaded - started);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const std::vector<std::string> kBareView{ORVAN_BARE_VIEW, kStartUrl};
const std::vector<std::string> kShell{ORVAN_SHELL_TEST_PROGRAM};

// Chromium as an app window on a profile of its own, new for every start so
// that no run finds another's caches; it accepts the service's test
// certificate and makes no connection of its own besides the page's. Its
// sandbox refuses to run as root.
std::optional<double> chromium_time_to_load() {
    char profile[] = "/tmp/orvan-startup-chromium-XXXXXX";
    if (!mkdtemp(profile)) {
        return std::nullopt;
    }
    std::vector<std::string> argv{ORVAN_CHROMIUM,
                                  std::string("--app=") + kStartUrl,
                                  std::string("--user-data-dir=") + profile,
                                  "--ignore-certificate-errors",
                                  "--no-first-run",
                                  "--no-default-browser-check",
                                  "--password-store=basic",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--disable-breakpad",
                                  "--disable-domain-reliability",
                                  "--no-pings"};
    if (geteuid() == 0) {
        argv.emplace_back("--no-sandbox");
    }
    const auto ms = time_to_load(argv);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return ms;
}

bool have_chromium() {
    return std::string_view(ORVAN_CHROMIUM) != "" && access(ORVAN_CHROMIUM, X_OK) == 0;
}

// One round starts each program once, the first of them turning from round to
// round; the iteration time is the shell's. The counters are the medians over
// the rounds, and the medians of the rounds' shell-to-bare and
// shell-to-Chromium ratios.
void BM_ShellBesideBareView(benchmark::State& state) {
    if (!service().ready()) {
        state.SkipWithError("the report service did not start (is port " ORVAN_TEST_SERVICE_PORT " free?)");
        return;
    }
    const bool chromium = have_chromium();
    const int programs = chromium ? 3 : 2;
    std::vector<double> bare_times, shell_times, chromium_times, ratios, chromium_ratios;
    for (auto _ : state) {
        std::optional<double> bare, shell, app;
        const std::size_t round = bare_times.size();
        for (int i = 0; i < programs; ++i) {
            switch ((round + i) % programs) {
                case 0:
                    bare = time_to_load(kBareView);
                    break;
                case 1:
                    shell = time_to_load(kShell);
                    break;
                default:
                    app = chromium_time_to_load();
            }
        }
        if (!bare || !shell || (chromium && !app)) {
            state.SkipWithError("no load report");
            return;
        }
        bare_times.push_back(*bare);
        shell_times.push_back(*shell);
        ratios.push_back(*shell / *bare);
        if (chromium) {
            chromium_times.push_back(*app);
            chromium_ratios.push_back(*shell / *app);
        }
        state.SetIterationTime(*shell / 1000.0);
    }
    state.counters["bare_view_ms"] = median(bare_times);
    state.counters["shell_ms"] = median(shell_times);
    state.counters["shell_to_bare"] = median(ratios);
    if (chromium) {
        state.counters["chromium_app_ms"] = median(chromium_times);
        state.counters["shell_to_chromium"] = median(chromium_ratios);
    }
}

}  // namespace

BENCHMARK(BM_ShellBesideBareView)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // A window needs a display: without one, run again inside a private
    // session with Xvfb.
    if (std::getenv("DISPLAY") == nullptr) {
        std::vector<char*> args{const_cast<char*>(ORVAN_TEST_SESSION),
                                const_cast<char*>("--display"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror("session");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
