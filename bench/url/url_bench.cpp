// Parses a list of a few thousand realistic addresses with our parser and,
// in the same run, with node's built-in URL over the same list, and with
// ada (the C++ parser inside node) timed beside ours in one process; rates
// are in URLs per second on the same benchmark rows, with their ratios, for
// the whole list and for each kind of address in it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "address_list.hpp"
#include "support/url.hpp"

extern char** environ;

namespace {

using url_bench::Address;
using url_bench::Kind;

const std::vector<Address>& addresses() {
    static const std::vector<Address> list = url_bench::address_list();
    return list;
}

// The addresses of one kind, in list order.
const std::vector<Address>& addresses_of(Kind kind) {
    static std::map<Kind, std::vector<Address>> lists;
    auto& list = lists[kind];
    if (list.empty()) {
        for (const auto& a : addresses()) {
            if (a.kind == kind) {
                list.push_back(a);
            }
        }
    }
    return list;
}

// A temporary file holding the list, one "input<TAB>base" per line.
class ListFile {
  public:
    explicit ListFile(const std::vector<Address>& list) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/url-bench-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0) {
            path_.clear();
            return;
        }
        close(fd);
        std::ofstream out(path_, std::ios::binary);
        for (const auto& a : list) {
            out << a.input;
            if (!a.base.empty()) {
                out << '\t' << a.base;
            }
            out << '\n';
        }
    }
    ~ListFile() {
        if (!path_.empty()) {
            std::remove(path_.c_str());
        }
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Runs node on `script` with the list's file and `extra` arguments; what it
// printed, or nullopt when it failed.
std::optional<std::string> run_node(const char* script, const std::vector<Address>& addresses,
                                    std::vector<std::string> extra = {}) {
    const ListFile list(addresses);
    if (list.path().empty()) {
        return std::nullopt;
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::vector<std::string> words{URL_BENCH_NODE, script, list.path()};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> args;
    for (auto& w : words) {
        args.push_back(w.data());
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, words[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    std::string output;
    char chunk[256];
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], chunk, sizeof chunk)) > 0) {
        output.append(chunk, static_cast<std::size_t>(got));
    }
    close(pipe_fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

// node's best rate in URLs/s, or 0 when node fails.
double node_rate(const std::vector<Address>& addresses) {
    const auto output = run_node(URL_BENCH_NODE_SCRIPT, addresses);
    return output ? std::strtod(output->c_str(), nullptr) : 0;
}

// Our parser against ada, timed in alternating rounds in one node process.
struct AdaPair {
    double ours = 0;   // URLs/s
    double ada = 0;    // URLs/s
    double ratio = 0;  // median of the rounds' ours/ada
    double differ = 0;
};

AdaPair ada_pair(const std::vector<Address>& addresses) {
#ifdef URL_BENCH_ADA_ADDON
    const auto output = run_node(URL_BENCH_ADA_SCRIPT, addresses, {URL_BENCH_ADA_ADDON, "4"});
    AdaPair pair;
    if (output && std::sscanf(output->c_str(), "%lf %lf %lf %lf", &pair.ours, &pair.ada,
                              &pair.ratio, &pair.differ) == 4) {
        return pair;
    }
    std::cerr << "ada could not be measured: " << output.value_or("node failed") << '\n';
#else
    (void)addresses;
#endif
    return {};
}

// node's rate on a list, measured once per list however often asked.
double node_rate_once(const std::vector<Address>& list) {
    static std::map<const std::vector<Address>*, double> rates;
    const auto known = rates.find(&list);
    if (known != rates.end()) {
        return known->second;
    }
    const double rate = node_rate(list);
    if (rate <= 0) {
        std::cerr << "node's URL could not be measured\n";
    }
    rates[&list] = rate;
    return rate;
}

// ada beside ours on a list, measured once per list however often asked.
const AdaPair& ada_pair_once(const std::vector<Address>& list) {
    static std::map<const std::vector<Address>*, AdaPair> pairs;
    const auto known = pairs.find(&list);
    if (known != pairs.end()) {
        return known->second;
    }
    return pairs[&list] = ada_pair(list);
}

void report(benchmark::State& state, const std::vector<Address>& list, double seconds) {
    const auto parsed = static_cast<double>(state.iterations() * list.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(parsed));
    const double rate = seconds > 0 ? parsed / seconds : 0;
    const double node = node_rate_once(list);
    state.counters["URLs/s"] = rate;
    state.counters["node_URLs/s"] = node;
    state.counters["vs_node"] = node > 0 ? rate / node : 0;
    const AdaPair& ada = ada_pair_once(list);
    if (ada.ada > 0) {
        state.counters["ada_URLs/s"] = ada.ada;
        state.counters["vs_ada"] = ada.ratio;
        state.counters["ada_differ"] = ada.differ;
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same work as node's `new URL(input, base)`: the base text is parsed too.
void parse_list(benchmark::State& state, const std::vector<Address>& list) {
    node_rate_once(list);
    ada_pair_once(list);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const auto& a : list) {
            std::optional<support::Url> base;
            if (!a.base.empty()) {
                base = support::parse_url(a.base);
            }
            auto url = support::parse_url(a.input, base ? &*base : nullptr);
            benchmark::DoNotOptimize(url ? url->serialized().size() : 0);
        }
    }
    report(state, list, seconds_since(start));
}

void BM_ParseList(benchmark::State& state) {
    parse_list(state, addresses());
}
BENCHMARK(BM_ParseList);

// Relative references against bases parsed once, as callers holding a page
// URL would do.
void BM_ParseListPreparsedBases(benchmark::State& state) {
    std::vector<std::optional<support::Url>> bases;
    for (const auto& a : addresses()) {
        bases.push_back(a.base.empty() ? std::nullopt : support::parse_url(a.base));
    }
    node_rate_once(addresses());
    ada_pair_once(addresses());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < addresses().size(); ++i) {
            const auto& base = bases[i];
            auto url = support::parse_url(addresses()[i].input, base ? &*base : nullptr);
            benchmark::DoNotOptimize(url ? url->serialized().size() : 0);
        }
    }
    report(state, addresses(), seconds_since(start));
}
BENCHMARK(BM_ParseListPreparsedBases);

// One row per kind of address, named after it: BM_ParseKind/ipv4 and so on.
const bool kKindRows = [] {
    for (const Kind kind : url_bench::kKinds) {
        benchmark::RegisterBenchmark(
            (std::string("BM_ParseKind/") + url_bench::kind_name(kind)).c_str(),
            [kind](benchmark::State& state) { parse_list(state, addresses_of(kind)); });
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
