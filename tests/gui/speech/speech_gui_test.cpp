// A page in the main window calls the speech commands one after the other;
// the answers come back in the URL fragment, and the fake engine records how
// it was started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "gui_harness.hpp"
#include "shell_app.hpp"
#include "support/env.hpp"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

constexpr const char* kLocalPage = "vitrine://localhost/index.html";

constexpr const char* kCallScript = R"JS(
(function () {
  const calls = [
    ['speak_without_text', 'tts_speak', {}],
    ['speak_rate_text', 'tts_speak', {text: 'x', rate: 'fast'}],
    ['speak_lang_number', 'tts_speak', {text: 'x', lang: 5}],
    ['available', 'tts_available', {}],
    ['speak', 'tts_speak', {text: '-hello', lang: 'fa-IR', rate: 0.5}],
    ['speak_nulls', 'tts_speak', {text: ' hi', lang: null, rate: null}],
    ['speak_blank', 'tts_speak', {text: ' \n '}],
    ['stop', 'tts_stop', {}],
    ['available_again', 'tts_available', {}],
  ];
  document.addEventListener('DOMContentLoaded', async () => {
    const results = {};
    for (const [id, command, args] of calls) {
      try {
        results[id] = {ok: true, value: await window.__VITRINE__.core.invoke(command, args)};
      } catch (error) {
        results[id] = {ok: false, error: String(error)};
      }
    }
    location.hash = 'done=' + encodeURIComponent(JSON.stringify(results));
  });
})();
)JS";

constexpr const char* kFakeWhich = R"SH(#!/bin/sh
echo "$*" >> "$(dirname "$0")/../which-calls"
[ "$1" = spd-say ]
)SH";

// One file per start, holding the arguments, each ended by NUL.
constexpr const char* kFakeEngine = R"SH(#!/bin/sh
record="$(dirname "$0")/../calls/$(date +%s%N)-$$"
printf '%s\0' "$@" > "$record.part"
mv "$record.part" "$record"
)SH";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SpeechGui : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("orvan-speech-gui-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "calls");
        write_program("which", kFakeWhich);
        write_program("spd-say", kFakeEngine);
        const auto path = support::read_env_var("PATH");
        support::set_env_var("PATH",
                             (dir_ / "bin").string() + ":" + path.value_or("/usr/bin:/bin"));
        results_ = run_page();
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static void write_program(const std::string& name, const std::string& body) {
        const fs::path path = dir_ / "bin" / name;
        std::ofstream(path) << body;
        fs::permissions(path, fs::perms::owner_all);
    }

    static json run_page() {
        auto builder = orvan_test::shell_builder();
        builder.setup([](vitrine::App& app) -> support::Expected<void> {
            return orvan_test::open_windows(
                app, {orvan_test::page_window("main", kLocalPage, {kCallScript}, false)});
        });
        auto app = builder.build();
        EXPECT_TRUE(app) << (app ? "" : app.error());
        if (!app) {
            return json::object();
        }
        json results = json::object();
        orvan_test::run_looking(
            *app,
            [&](const vitrine::App& running) {
                auto found = orvan_test::fragment_json(running, "main");
                if (found) {
                    results = std::move(*found);
                }
                return found.has_value();
            },
            60s);
        return results;
    }

    static json answer(const std::string& id) {
        return results_.contains(id) ? results_.at(id) : json("no answer to " + id);
    }
    static json answered(json value) { return {{"ok", true}, {"value", std::move(value)}}; }

    // The engine's starts, as argument lists; speeches are not waited for, so
    // this waits until `count` are there.
    static std::vector<Argv> engine_starts(std::size_t count) {
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        std::vector<Argv> starts;
        do {
            starts.clear();
            for (const auto& entry : fs::directory_iterator(dir_ / "calls")) {
                if (entry.path().extension() == ".part") {
                    continue;
                }
                const std::string data = read_file(entry.path());
                Argv argv;
                for (std::size_t at = 0; at < data.size();) {
                    const std::size_t end = data.find('\0', at);
                    argv.push_back(data.substr(at, end - at));
                    at = end + 1;
                }
                starts.push_back(std::move(argv));
            }
            if (starts.size() >= count) {
                break;
            }
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < give_up);
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    static inline fs::path dir_;
    static inline json results_;
};

TEST_F(SpeechGui, ArgumentErrorsAreTheFrameworksAndRunNothing) {
    EXPECT_EQ(answer("speak_without_text"),
              (json{{"ok", false}, {"error", "command tts_speak missing required key text"}}));
    for (const char* id : {"speak_rate_text", "speak_lang_number"}) {
        const json got = answer(id);
        ASSERT_TRUE(got.is_object()) << got;
        EXPECT_EQ(got["ok"], false) << id;
        EXPECT_EQ(got["error"].get<std::string>().rfind("invalid args `", 0), 0U) << got;
    }
}

TEST_F(SpeechGui, PageSpeaksAndStopsThroughTheEngine) {
    EXPECT_EQ(answer("available"), answered(true));
    EXPECT_EQ(answer("available_again"), answered(true));
    EXPECT_EQ(answer("speak"), answered(nullptr));
    EXPECT_EQ(answer("speak_nulls"), answered(nullptr));
    EXPECT_EQ(answer("speak_blank"), answered(nullptr));
    EXPECT_EQ(answer("stop"), answered(nullptr));
    // Two cancels before the speeches and one for the stop; the blank text
    // starts nothing.
    const std::vector<Argv> expected = {{"-C"},
                                        {"-C"},
                                        {"-C"},
                                        {"-r", "-50", "-l", "fa", "--", "-hello"},
                                        {"-r", "0", "--", " hi"}};
    EXPECT_EQ(engine_starts(expected.size()), expected);
    // The argument errors probed nothing; the availability is looked up once.
    const std::string which = read_file(dir_ / "which-calls");
    EXPECT_EQ(std::count(which.begin(), which.end(), '\n'), 5);
}

}  // namespace
