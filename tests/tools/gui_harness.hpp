#pragma once

// What the GUI tests share: a page reports what it saw by writing JSON into
// its address's fragment ("#done=..."), and the test reads it back on the
// event loop, which runs on the test's main thread while a ticker thread
// keeps posting the next look.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected.hpp"
#include "vitrine/app.hpp"
#include "vitrine/window.hpp"

namespace orvan_test {

// The JSON that the page in `window` wrote after "#<key>=" in its address;
// nullopt while there is none, or when it does not parse.
std::optional<nlohmann::json> fragment_json(const vitrine::Window& window,
                                            std::string_view key = "done");
// The same for the window labelled `label`; nullopt while it is not open.
std::optional<nlohmann::json> fragment_json(const vitrine::App& app, const std::string& label);

// Asks `condition` every `poll` until it holds (true) or `limit` has passed
// (false); by default as long as a window manager may take to carry out a change.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(15),
                std::chrono::milliseconds poll = std::chrono::milliseconds(25));

// True when `value` holds true.
bool holds(const support::Expected<bool>& value);

// True when `window`'s inner size is `expected`.
bool has_size(const vitrine::Window& window, vitrine::LogicalSize expected);

// What `command` wrote to its standard output (its errors are dropped), for
// asking the X server (xprop, xwininfo) what a window manager carried out.
std::string command_output(const std::string& command);

// A window labelled `label` that opens on `first_page` with `init_scripts`.
vitrine::WindowOptions page_window(std::string label, vitrine::FirstPage first_page,
                                   std::vector<std::string> init_scripts, bool visible = true);
// The same on the address `url`.
vitrine::WindowOptions page_window(std::string label, std::string url,
                                   std::vector<std::string> init_scripts, bool visible = true);

// Opens every window in turn; the error of the first that does not open.
support::Expected<void> open_windows(vitrine::App& app,
                                     std::vector<vitrine::WindowOptions> windows);

struct LoopEnd {
    int exit_code = -1;
    bool timed_out = false;
};

// Runs `app`'s loop on this thread and posts `look` to it every `interval`
// from a ticker thread. `look` returning true ends the loop with 0; when
// `limit` passes first, the loop is ended with `timeout_exit_code`.
LoopEnd run_looking(vitrine::App& app, const std::function<bool(const vitrine::App&)>& look,
                    std::chrono::milliseconds limit,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100),
                    int timeout_exit_code = 0);

}  // namespace orvan_test
