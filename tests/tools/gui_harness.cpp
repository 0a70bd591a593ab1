/*
 * Helpers for tests that drive real windows. Results travel in a page's address: fragment_json
 * finds the marker, percent-decodes the rest and parses it as JSON. run_looking runs the app's
 * loop on the calling thread while a ticker thread posts looks to it, and an atomic flag settles
 * whether a look or the time limit ends the run.
 */
#include "gui_harness.hpp"

#include <atomic>
#include <cstdio>
#include <thread>

#include "vitrine/invocation.hpp"

namespace orvan_test {
namespace {

// `text` with every "%XY" turned back into its byte.
std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two more characters after it: "%7B" becomes '{', while a cut-off "%7" at the
        // end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<nlohmann::json> fragment_json(const vitrine::Window& window, std::string_view key) {
    const auto url = window.webview().current_url();
    const std::string marker = std::string("#").append(key).append("=");
    // An address that cannot be read is treated like one without the marker. The '#' is part of
    // the marker, so the key must come first in the fragment.
    const auto at = url ? url->find(marker) : std::string::npos;
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // With exceptions turned off, text that does not parse comes back as a discarded value, which
    // is checked next.
    nlohmann::json found =
        nlohmann::json::parse(percent_decode(url->substr(at + marker.size())), nullptr, false);
    if (found.is_discarded()) {
        return std::nullopt;
    }
    return found;
}

std::optional<nlohmann::json> fragment_json(const vitrine::App& app, const std::string& label) {
    const auto window = app.window(label);
    return window ? fragment_json(*window) : std::nullopt;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds poll) {
    // The condition is asked before the clock is looked at, so it is tried at least once even with
    // a zero limit, and once more after the last sleep.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(poll);
    }
    return true;
}

bool holds(const support::Expected<bool>& value) {
    return value && *value;
}

bool has_size(const vitrine::Window& window, vitrine::LogicalSize expected) {
    const auto size = window.inner_size();
    // A size that could not be read counts as a mismatch, which lets a caller simply ask again.
    return size && *size == expected;
}

// Blocks until the command closes its output. If the pipe cannot be opened the result is empty,
// the same as for a command that printed nothing.
std::string command_output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return output;
}

vitrine::WindowOptions page_window(std::string label, vitrine::FirstPage first_page,
                                   std::vector<std::string> init_scripts, bool visible) {
    vitrine::WindowOptions options;
    options.label = std::move(label);
    options.first_page = std::move(first_page);
    options.visible = visible;
    options.init_scripts = std::move(init_scripts);
    return options;
}

vitrine::WindowOptions page_window(std::string label, std::string url,
                                   std::vector<std::string> init_scripts, bool visible) {
    return page_window(std::move(label), vitrine::FirstPage::url(std::move(url)),
                       std::move(init_scripts), visible);
}

support::Expected<void> open_windows(vitrine::App& app,
                                     std::vector<vitrine::WindowOptions> windows) {
    // Stops at the first failure; windows opened before it are not closed here.
    for (auto& options : windows) {
        auto window = app.open_window(std::move(options));
        if (!window) {
            return support::unexpected(window.error());
        }
    }
    return {};
}

LoopEnd run_looking(vitrine::App& app, const std::function<bool(const vitrine::App&)>& look,
                    std::chrono::milliseconds limit, std::chrono::milliseconds interval,
                    int timeout_exit_code) {
    std::atomic<bool> finished{false};
    std::atomic<bool> timed_out{false};
    auto look_once = [&, app] {
        // The exchange lets one side claim the end: a look that succeeds after the timeout has
        // claimed it does not call exit again.
        if (look(app) && !finished.exchange(true)) {
            app.exit(0);
        }
    };
    // The ticker only posts the next look; the pages are read on the loop.
    std::thread ticker([&, app] {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!finished && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(interval);
            // A refused post ends the ticker without claiming a timeout.
            if (!app.post(look_once)) {
                return;
            }
        }
        if (!finished.exchange(true)) {
            timed_out = true;
            app.exit(timeout_exit_code);
        }
    });
    LoopEnd end;
    end.exit_code = app.run();
    // Set before the join so that a ticker still waiting stops at its next check, even when the
    // loop ended for some other reason. timed_out is read after the join, when the ticker can no
    // longer change it.
    finished = true;
    ticker.join();
    end.timed_out = timed_out;
    return end;
}

}  // namespace orvan_test
