// The whole update path: a page sends a 50 MiB installer in 1 MiB base64
// pieces through the shell's own orvan_update_begin and orvan_update_chunk
// commands, which decode the pieces and write the file. Beside it, in the
// same run, the same text moved by a bare WebKit script-message round trip
// and by the framework bridge to a command that does nothing. Each side runs
// in a process of its own, in alternating order round by round; the page
// times its calls with performance.now(). Reported: milliseconds per side
// and the time-rate of the update path against each baseline (baseline time
// over update time), per round and as medians.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bare_webkit.hpp"
#include "updates/update_commands.hpp"
#include "updates/update_slot.hpp"
#include "vitrine/acl/capability.hpp"
#include "vitrine/vitrine.hpp"

namespace {

constexpr int kPieces = 50;
constexpr int kPieceBytes = 786432;  // 1 MiB of base64 text
constexpr int kWarmUpBytes = 3072;   // the untimed first call, 4 KiB of text
constexpr int kRounds = 7;

// Page script that makes `kPieces` pieces of random bytes as base64, then
// runs `send(piece)` on each in turn and hands the elapsed milliseconds to
// `report(ms)`. Making the pieces is not timed.
std::string page_with(std::string_view prelude, std::string_view send, std::string_view report) {
    std::string script = "<script>(async () => {";
    script += "const pieces = [];";
    script += "for (let p = 0; p < " + std::to_string(kPieces) + "; p++) {";
    script += " const bytes = new Uint8Array(" + std::to_string(kPieceBytes) + ");";
    script += " for (let o = 0; o < bytes.length; o += 65536)";
    script += "  crypto.getRandomValues(bytes.subarray(o, o + 65536));";
    script += " let bin = '';";
    script += " for (let o = 0; o < bytes.length; o += 8192)";
    script += "  bin += String.fromCharCode.apply(null, bytes.subarray(o, o + 8192));";
    script += " pieces.push(btoa(bin)); }";
    script += prelude;
    script += "const send = async piece => {";
    script += send;
    script += "};";
    script += "await send(pieces[0].slice(0, " + std::to_string(kWarmUpBytes / 3 * 4) + "));";
    script += "const t0 = performance.now();";
    script += "for (const piece of pieces) await send(piece);";
    script += "const ms = performance.now() - t0;";
    script += report;
    script += "})();</script>";
    return script;
}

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

double bare_ms() {
    const std::string page = page_with(
        "const h = window.webkit.messageHandlers.sink;",
        "await h.postMessage(JSON.stringify({cmd: 'orvan_update_chunk', args: {data: piece}}));",
        "window.webkit.messageHandlers.done.postMessage(String(ms));");
    return std::atof(vitrine::bench::run_bare_page(page).c_str());
}

// Through the framework: to the shell's update commands when `update`, else
// to a command that answers null at once.
double bridge_ms(bool update) {
    const std::string chunk = update ? "orvan_update_chunk" : "noop";
    std::string prelude = "const inv = window.__VITRINE__.core.invoke;";
    if (update) {
        prelude += "await inv('orvan_update_begin', {filename: 'bench.AppImage', total: " +
                   std::to_string(kPieces * kPieceBytes) + "});";
    }
    const std::string page = page_with(prelude, "await inv('" + chunk + "', {data: piece});",
                                       "await inv('done', {ms});");
    vitrine::Context context;
    context.assets = std::make_shared<OnePage>(page);
    vitrine::acl::CallerPatterns callers;
    callers.windows = {"main"};
    callers.local = true;
    auto table = vitrine::acl::allow_commands(
        {"noop", "done", "orvan_update_begin", "orvan_update_chunk"}, callers);
    if (!table) {
        return -1;
    }
    context.acl.resolved = std::make_shared<vitrine::acl::ResolvedAccessTable>(std::move(*table));
    double ms = -1;
    vitrine::Builder builder;
    builder.context(std::move(context))
        .invoke_handler([&ms](vitrine::Invocation inv) {
            if (inv.command() == "orvan_update_begin") {
                orvan::update_begin_command(inv);
            } else if (inv.command() == "orvan_update_chunk") {
                orvan::update_chunk_command(inv);
            } else if (inv.command() == "done") {
                ms = std::get<nlohmann::json>(inv.payload()).value("ms", -1.0);
                inv.resolve(nullptr);
                inv.app().exit(0);
            } else {
                inv.resolve(nullptr);
            }
            return true;
        })
        .setup([](vitrine::App& app) -> support::Expected<void> {
            app.manage(orvan::UpdateSlot{});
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
    return ms;
}

std::string self_path() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return {};
    }
    return std::string(self, static_cast<std::size_t>(n));
}

// Bytes of all files under `dir`.
std::uintmax_t bytes_under(const std::filesystem::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec)) {
            total += entry.file_size(ec);
        }
    }
    return total;
}

// One side in a process of its own, so that no round inherits another's
// engine state. The update side writes into a fresh private folder, which is
// checked and removed afterwards.
double run_side(const std::string& side) {
    char folder[] = "/tmp/orvan-update-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        return -1;
    }
    const std::string command =
        "TMPDIR=" + std::string(folder) + " '" + self_path() + "' --one " + side;
    double ms = -1;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, out)) {
            ms = std::atof(line);
        }
        if (pclose(out) != 0) {
            ms = -1;
        }
    }
    const auto written = static_cast<std::uintmax_t>(kPieces) * kPieceBytes + kWarmUpBytes;
    if (side == "update" && bytes_under(folder) != written) {
        std::fprintf(stderr, "the update side wrote %ju bytes, not %ju\n", bytes_under(folder),
                     written);
        ms = -1;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int compare(int rounds) {
    std::vector<double> bare, noop, update, to_bare, to_noop;
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::string> order = {"bare", "noop", "update"};
        if (r % 2) {
            std::reverse(order.begin(), order.end());
        }
        double b = -1, n = -1, u = -1;
        for (const auto& side : order) {
            const double ms = run_side(side);
            (side == "bare" ? b : side == "noop" ? n : u) = ms;
        }
        if (b <= 0 || n <= 0 || u <= 0) {
            std::fprintf(stderr, "round %d failed (bare %.1f, noop %.1f, update %.1f)\n", r + 1, b,
                         n, u);
            return 1;
        }
        bare.push_back(b);
        noop.push_back(n);
        update.push_back(u);
        to_bare.push_back(b / u);
        to_noop.push_back(n / u);
        std::printf(
            "round %d: bare %.1f ms, bridge no-op %.1f ms, update %.1f ms; "
            "update rate %.2fx bare, %.2fx bridge no-op\n",
            r + 1, b, n, u, b / u, n / u);
    }
    const double mib = kPieces * (4.0 * kPieceBytes / 3) / (1 << 20);
    std::printf("%d pieces, %.0f MiB of base64, medians of %d rounds:\n", kPieces, mib, rounds);
    std::printf("  bare WebKit round trip  %8.1f ms  %7.1f MiB/s\n", median(bare),
                mib / median(bare) * 1000);
    std::printf("  bridge to a no-op       %8.1f ms  %7.1f MiB/s\n", median(noop),
                mib / median(noop) * 1000);
    std::printf("  update path (written)   %8.1f ms  %7.1f MiB/s\n", median(update),
                mib / median(update) * 1000);
    // Goals: at least 0.5 of the bare transport, at least 0.8 of the bridge.
    std::printf("  update rate / bare      %.2fx (median of per-round ratios)\n", median(to_bare));
    std::printf("  update rate / bridge    %.2fx (median of per-round ratios)\n", median(to_noop));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // WebKit needs a display; without one, run inside a private test session.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::vector<char*> args = {const_cast<char*>(ORVAN_TEST_SESSION),
                                   const_cast<char*>("--display"), const_cast<char*>("--")};
        std::string self = self_path();
        if (!self.empty()) {
            args.push_back(self.data());
            for (int i = 1; i < argc; ++i) {
                args.push_back(argv[i]);
            }
            args.push_back(nullptr);
            execv(args[0], args.data());
        }
        return 1;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--one") {
        const std::string_view side = argv[2];
        const double ms = side == "bare" ? bare_ms() : bridge_ms(side == "update");
        std::printf("%.3f\n", ms);
        return ms > 0 ? 0 : 1;
    }
    int rounds = kRounds;
    if (argc == 3 && std::string_view(argv[1]) == "--rounds") {
        rounds = std::max(1, std::atoi(argv[2]));
    }
    return compare(rounds);
}
