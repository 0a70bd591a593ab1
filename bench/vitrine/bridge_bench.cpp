// Round-trip latency of a trivial command through the bridge, beside a bare
// WebKit script-message round trip measured in the same run. Each side runs
// its calls one after another in the page and times them with
// performance.now(); the benchmark reports the mean time of one call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bare_webkit.hpp"
#include "vitrine/acl/capability.hpp"
#include "vitrine/vitrine.hpp"

namespace {

constexpr int kCalls = 2000;

class OnePage : public vitrine::AssetStore {
  public:
    explicit OnePage(std::string html) : html_(std::move(html)) {}
    std::optional<std::string> read(std::string_view key) const override {
        if (key == "/index.html") {
            return html_;
        }
        return std::nullopt;
    }

  private:
    std::string html_;
};

// The mean microseconds of one call, as the page measured it.
double bridge_round_trip_us() {
    std::string page =
        "<script>(async () => { const inv = window.__VITRINE__.core.invoke;"
        "for (let i = 0; i < 50; i++) await inv('noop', {i});"
        "const t0 = performance.now();"
        "for (let i = 0; i < " +
        std::to_string(kCalls) +
        "; i++) await inv('noop', {i});"
        "await inv('done', {us: (performance.now() - t0) * 1000 / " +
        std::to_string(kCalls) + "}); })();</script>";
    vitrine::Context context;
    context.assets = std::make_shared<OnePage>(page);
    vitrine::acl::CallerPatterns callers;
    callers.windows = {"main"};
    callers.local = true;
    auto table = vitrine::acl::allow_commands({"noop", "done"}, callers);
    if (!table) {
        return -1;
    }
    context.acl.resolved = std::make_shared<vitrine::acl::ResolvedAccessTable>(std::move(*table));
    double us = -1;
    vitrine::Builder builder;
    builder.context(std::move(context))
        .invoke_handler([&us](vitrine::Invocation inv) {
            if (inv.command() == "done") {
                us = std::get<nlohmann::json>(inv.payload()).value("us", -1.0);
                inv.resolve(nullptr);
                inv.app().exit(0);
                return true;
            }
            inv.resolve(nullptr);
            return true;
        })
        .setup([](vitrine::App& app) -> support::Expected<void> {
            vitrine::WindowOptions options;
            options.label = "main";
            auto window = app.open_window(options);
            if (!window) {
                return support::unexpected(window.error());
            }
            return {};
        });
    auto app = builder.build();
    if (!app) {
        return -1;
    }
    app->run();
    return us;
}

double bare_round_trip_us() {
    std::string page =
        "<script>(async () => { const h = window.webkit.messageHandlers.bare;"
        "const msg = i => JSON.stringify({cmd: 'noop', args: {i}});"
        "for (let i = 0; i < 50; i++) await h.postMessage(msg(i));"
        "const t0 = performance.now();"
        "for (let i = 0; i < " +
        std::to_string(kCalls) +
        "; i++) JSON.parse(JSON.stringify({ok: await h.postMessage(msg(i))}));"
        "window.webkit.messageHandlers.done.postMessage(String((performance.now() - t0) * 1000 / " +
        std::to_string(kCalls) + ")); })();</script>";
    return std::atof(vitrine::bench::run_bare_page(page).c_str());
}

double bare_us = 0;

void BM_BareWebKitRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        bare_us = bare_round_trip_us();
        state.SetIterationTime(bare_us / 1e6);
    }
    state.counters["us_per_call"] = bare_us;
}

void BM_BridgeRoundTrip(benchmark::State& state) {
    double us = 0;
    for (auto _ : state) {
        us = bridge_round_trip_us();
        state.SetIterationTime(us / 1e6);
    }
    state.counters["us_per_call"] = us;
    if (bare_us > 0) {
        // Goal: at most 1.5 (the bridge adds no more than half).
        state.counters["ratio_to_bare"] = us / bare_us;
    }
}

BENCHMARK(BM_BareWebKitRoundTrip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeRoundTrip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // WebKit needs a display; without one, run inside a private test session.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::vector<char*> args = {const_cast<char*>(ORVAN_TEST_SESSION),
                                   const_cast<char*>("--display"), const_cast<char*>("--")};
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = '\0';
            args.push_back(self);
            for (int i = 1; i < argc; ++i) {
                args.push_back(argv[i]);
            }
            args.push_back(nullptr);
            execv(args[0], args.data());
        }
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
