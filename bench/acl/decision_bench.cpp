// Cost of one access decision on the application's own table (goal: well
// under a microsecond per call).
#include <benchmark/benchmark.h>

#include "orvan/config/access.hpp"
#include "support/build_settings.hpp"
#include "support/url.hpp"
#include "vitrine/acl/decision.hpp"

namespace {

const vitrine::acl::ResolvedAccessTable& table() {
    static const auto tables = *orvan::config::build_access_tables();
    return *tables.resolved;
}

void run(benchmark::State& state, const vitrine::acl::CallSite& call) {
    const auto& t = table();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vitrine::acl::decide(t, call));
    }
}

const std::string& service_page() {
    static const std::string url = std::string(support::build_settings::service_origin()) +
                                   "/app/scada?standalone=1&sv=1.0.0.8";
    return url;
}

void AllowedRemote(benchmark::State& state) {
    run(state, {"plugin:window|inner_size", "main", "main", {false, service_page()}});
}

void AllowedSubdomainFourthEntry(benchmark::State& state) {
    static const std::string url =
        "https://a.b." + std::string(support::build_settings::service_domain()) + "/x";
    run(state, {"orvan_window_ctl", "orvan-battle-2", "orvan-battle-2", {false, url}});
}

// The bridge has parsed the page URL for its origin check already.
void AllowedRemotePreParsed(benchmark::State& state) {
    const auto& t = table();
    const auto url = support::parse_url(service_page());
    const vitrine::acl::CallSite call{
        "plugin:window|inner_size", "main", "main", {false, service_page()}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(vitrine::acl::decide(t, call, &*url));
    }
}

void AllowedLocal(benchmark::State& state) {
    run(state, {"orvan_window_ctl", "main", "main", {true, ""}});
}

void RefusedLabel(benchmark::State& state) {
    run(state, {"orvan_window_ctl", "orvan-game", "orvan-game", {false, service_page()}});
}

void RefusedUnknownKey(benchmark::State& state) {
    run(state, {"plugin:window|set_size", "main", "main", {false, service_page()}});
}

}  // namespace

BENCHMARK(AllowedRemote);
BENCHMARK(AllowedSubdomainFourthEntry);
BENCHMARK(AllowedRemotePreParsed);
BENCHMARK(AllowedLocal);
BENCHMARK(RefusedLabel);
BENCHMARK(RefusedUnknownKey);
BENCHMARK_MAIN();
