// Parses a list of a few thousand realistic addresses with our parser and,
// in the same run, with node's built-in URL over the same list; both rates
// are reported in URLs per second on the same benchmark rows.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "address_list.hpp"
#include "support/url.hpp"

extern char** environ;

namespace {

const std::vector<url_bench::Address>& addresses() {
    static const std::vector<url_bench::Address> list = url_bench::address_list();
    return list;
}

// A temporary file holding the list, one "input<TAB>base" per line.
class ListFile {
  public:
    ListFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/url-bench-XXXXXX";
        const int fd = mkstemp(path_.data());
        if (fd < 0) {
            path_.clear();
            return;
        }
        close(fd);
        std::ofstream out(path_, std::ios::binary);
        for (const auto& a : addresses()) {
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
double node_rate() {
    const ListFile list;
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

double node_rate_once() {
    static const double rate = [] {
        const double r = node_rate();
        if (r <= 0) {
            std::cerr << "node's URL could not be measured\n";
        }
        return r;
    }();
    return rate;
}

void report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(addresses().size()));
    state.counters["URLs/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * addresses().size()), benchmark::Counter::kIsRate);
    state.counters["node_URLs/s"] = node_rate_once();
}

// The same work as node's `new URL(input, base)`: the base text is parsed too.
void BM_ParseList(benchmark::State& state) {
    node_rate_once();
    for (auto _ : state) {
        for (const auto& a : addresses()) {
            std::optional<support::Url> base;
            if (!a.base.empty()) {
                base = support::parse_url(a.base);
            }
            auto url = support::parse_url(a.input, base ? &*base : nullptr);
            benchmark::DoNotOptimize(url ? url->serialized().size() : 0);
        }
    }
    report(state);
}
BENCHMARK(BM_ParseList);

// Relative references against bases parsed once, as callers holding a page
// URL would do.
void BM_ParseListPreparsedBases(benchmark::State& state) {
    std::vector<std::optional<support::Url>> bases;
    for (const auto& a : addresses()) {
        bases.push_back(a.base.empty() ? std::nullopt : support::parse_url(a.base));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < addresses().size(); ++i) {
            const auto& base = bases[i];
            auto url = support::parse_url(addresses()[i].input, base ? &*base : nullptr);
            benchmark::DoNotOptimize(url ? url->serialized().size() : 0);
        }
    }
    report(state);
}
BENCHMARK(BM_ParseListPreparsedBases);

}  // namespace

BENCHMARK_MAIN();
