// Parses a list of a few thousand realistic addresses with our parser and,
// in the same run, with node's built-in URL over the same list; both rates
// are reported in URLs per second on the same benchmark rows, with their
// ratio, for the whole list and for each kind of address in it.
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

// Runs node's measurement; its best rate in URLs/s, or 0 when node fails.
double node_rate(const std::vector<Address>& addresses) {
    const ListFile list(addresses);
    if (list.path().empty()) {
        return 0;
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::string node = URL_BENCH_NODE, script = URL_BENCH_NODE_SCRIPT, file = list.path();
    char* args[] = {node.data(), script.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, node.c_str(), &actions, nullptr, args, environ);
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
        return 0;
    }
    return std::strtod(output.c_str(), nullptr);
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

void report(benchmark::State& state, const std::vector<Address>& list, double seconds) {
    const auto parsed = static_cast<double>(state.iterations() * list.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(parsed));
    const double rate = seconds > 0 ? parsed / seconds : 0;
    const double node = node_rate_once(list);
    state.counters["URLs/s"] = rate;
    state.counters["node_URLs/s"] = node;
    state.counters["vs_node"] = node > 0 ? rate / node : 0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same work as node's `new URL(input, base)`: the base text is parsed too.
void parse_list(benchmark::State& state, const std::vector<Address>& list) {
    node_rate_once(list);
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
