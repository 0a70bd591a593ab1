#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "harness.hpp"
#include "test_server.hpp"

extern char** environ;

namespace vitrine::testing {
namespace {

using nlohmann::json;

WindowOptions main_window(FirstPage page) {
    WindowOptions options;
    options.label = "main";
    options.title = "vitrine test";
    options.first_page = std::move(page);
    return options;
}

SetupHook open_main(WindowOptions options) {
    return [options](App& app) -> support::Expected<void> {
        auto window = app.open_window(options);
        if (!window) {
            return support::unexpected(window.error());
        }
        return {};
    };
}

bool has_all(const json& reports, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!reports.contains(name)) {
            return false;
        }
    }
    return true;
}

TEST(VitrineGui, InitScriptsRunFirstInTheTopFrameOnly) {
    std::string page = std::string(kPageHelpers) + R"(
<script>
window.__pageRan = true;
report('top', window.__initSaw);
window.addEventListener('message', e => report('child', e.data));
</script>
<iframe src="vitrine://localhost/child.html"></iframe>)";
    std::string child = R"(<script>
parent.postMessage({initRan: !!window.__initRan, api: typeof window.__VITRINE__}, '*');
</script>)";
    GuiRun run;
    run.done = [](const json& r) { return has_all(r, {"top", "child"}); };
    WindowOptions options = main_window(FirstPage::asset("index.html"));
    options.init_scripts = {
        "window.__initRan = true; window.__initSaw = {api: typeof window.__VITRINE__, "
        "pageRanBefore: !!window.__pageRan};"};
    ASSERT_EQ(run.run(test_context({{"/index.html", page}, {"/child.html", child}}, {"report"}),
                      open_main(options)),
              0)
        << run.reports.dump();
    EXPECT_EQ(run.reports["top"], json({{"api", "object"}, {"pageRanBefore", false}}));
    EXPECT_EQ(run.reports["child"], json({{"initRan", false}, {"api", "undefined"}}));
}

TEST(VitrineGui, InvokeRoundTripsValuesAndErrors) {
    std::string page = std::string(kPageHelpers) + R"(<script>
(async () => {
  report('echo', await outcome(inv('echo', {value: {a: [1, 'x'], b: null}})));
  report('fail', await outcome(inv('fail')));
  report('unknown', await outcome(inv('nope')));
  report('tray', await outcome(inv('plugin:tray|new')));
  report('menu', await outcome(inv('plugin:menu|new')));
  report('version', await outcome(window.__VITRINE__.app.getFrameworkVersion()));
})();
</script>)";
    GuiRun run;
    run.done = [](const json& r) { return r.contains("version"); };
    ASSERT_EQ(run.run(test_context({{"/index.html", page}},
                                   {"report", "echo", "fail", "nope", "plugin:tray|new",
                                    "plugin:menu|new", "plugin:app|vitrine_version"}),
                      open_main(main_window(FirstPage::asset("index.html")))),
              0)
        << run.reports.dump();
    EXPECT_EQ(run.reports["echo"], json({{"ok", {{"a", {1, "x"}}, {"b", nullptr}}}}));
    EXPECT_EQ(run.reports["fail"], json({{"err", "boom"}}));
    EXPECT_EQ(run.reports["unknown"], json({{"err", "Command nope not found"}}));
    EXPECT_EQ(run.reports["tray"], json({{"err", "plugin tray not found"}}));
    EXPECT_EQ(run.reports["menu"], json({{"err", "plugin:menu|new is not supported"}}));
    EXPECT_EQ(run.reports["version"], json({{"ok", std::string(framework_version())}}));
}

TEST(VitrineGui, EmittedEventsReachPageListeners) {
    std::string page = std::string(kPageHelpers) + R"(<script>
window.__VITRINE__.event.listen('orvan://ping', e => report('got', e.payload))
    .then(() => inv('ready'));
</script>)";
    GuiRun run;
    run.extra = [](Invocation& inv) {
        if (inv.command() != "ready") {
            return false;
        }
        inv.app().emit("orvan://ping", {{"n", 7}});
        inv.app().emit("orvan://other", 1);
        inv.resolve(nullptr);
        return true;
    };
    run.done = [](const json& r) { return r.contains("got"); };
    ASSERT_EQ(
        run.run(test_context({{"/index.html", page}}, {"report", "ready", "plugin:event|listen"}),
                open_main(main_window(FirstPage::asset("index.html")))),
        0)
        << run.reports.dump();
    EXPECT_EQ(run.reports["got"], json({{"n", 7}}));
}

TEST(VitrineGui, PostAndWaitFromAnotherThread) {
    struct Seen {
        bool on_loop = false;
        std::string title;
        bool closed_window_fails = false;
    } seen;
    std::thread worker;
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        WindowOptions options = main_window(FirstPage::url("about:blank"));
        auto window = app.open_window(options);
        if (!window) {
            return support::unexpected(window.error());
        }
        worker = std::thread([&seen, app, window = *window] {
            seen.on_loop = app.post_and_wait([&] { return app.on_loop_thread(); }).value();
            seen.title = window.title().value();
            if (!window.close()) {
                return;  // a refused close leaves closed_window_fails false
            }
            // closing is asynchronous; the handle fails once it is done
            for (int i = 0; i < 100 && !seen.closed_window_fails; ++i) {
                seen.closed_window_fails = !window.webview().current_url().has_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        return {};
    };
    GuiRun run;
    EXPECT_EQ(run.run(test_context({}, {}), setup), 0);  // the last window closed
    worker.join();
    EXPECT_TRUE(seen.on_loop);
    EXPECT_EQ(seen.title, "vitrine test");
    EXPECT_TRUE(seen.closed_window_fails);
}

// Runs a TLS server with the test certificate (issued for "localhost") and
// waits until it accepts connections.
class TlsServer {
  public:
    TlsServer() : port_(unused_port()) {
        std::string dir = ORVAN_TEST_TLS_DIR;
        std::vector<std::string> args = {OPENSSL_EXECUTABLE,
                                         "s_server",
                                         "-quiet",
                                         "-www",
                                         "-accept",
                                         std::to_string(port_),
                                         "-cert",
                                         dir + "/server.pem",
                                         "-key",
                                         dir + "/server.key"};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return;
        }
        ready_ = wait_until_accepting();
    }
    ~TlsServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::uint16_t port() const { return port_; }
    // The server runs and a connection to its port was accepted.
    bool ready() const { return ready_; }

  private:
    bool wait_until_accepting() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;  // it ended: the port may have been taken meanwhile
                return false;
            }
            if (accepts_connections(port_)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::uint16_t port_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST(VitrineGui, FailedNavigationsReachTheLoadFailedHook) {
    TlsServer tls;
    ASSERT_TRUE(tls.ready()) << "openssl s_server does not accept on port " << tls.port();
    struct Case {
        std::string url;
        WebErrorStatus status;
        // WebKit refuses the certificate once the server has sent it, and
        // under load (about 1 load in 100 with the machine busy; the server
        // sees the same handshake either way) its network process reports
        // that load as cancelled instead. Such a load is tried again, a few
        // times at most; any other status counts at once.
        bool engine_may_cancel = false;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(unused_port()) + "/", WebErrorStatus::CannotConnect},
        {"http://no-such-host.invalid/", WebErrorStatus::HostNameNotResolved},
        // The test certificate is trusted for "localhost" only; here its
        // issuer is unknown.
        {"https://127.0.0.1:" + std::to_string(tls.port()) + "/",
         WebErrorStatus::CertificateIsInvalid, true},
    };
    constexpr int kTries = 5;
    std::vector<LoadFailure> failures;  // the last failure of each case
    int tries = 0;
    SetupHook setup = [&](App& app) -> support::Expected<void> {
        auto window = app.open_window(main_window(FirstPage::url("about:blank")));
        if (!window) {
            return support::unexpected(window.error());
        }
        auto listening =
            window->webview().on_load_failed([&, app](WebView& view, const LoadFailure& failure) {
                const Case& now = cases[failures.size()];
                ++tries;
                if (now.engine_may_cancel && failure.status == WebErrorStatus::OperationCanceled &&
                    tries < kTries) {
                    if (!view.navigate(now.url)) {
                        app.exit(1);  // no further failure would ever come
                    }
                    return;
                }
                failures.push_back(failure);
                tries = 0;
                if (failures.size() < cases.size()) {
                    if (!view.navigate(cases[failures.size()].url)) {
                        app.exit(1);
                    }
                } else {
                    app.exit(0);
                }
            });
        if (!listening) {
            return support::unexpected(listening.error());
        }
        return window->webview().navigate(cases[0].url);
    };
    GuiRun run;
    ASSERT_EQ(run.run(test_context({}, {}), setup), 0);
    ASSERT_EQ(failures.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(failures[i].uri, cases[i].url);
        EXPECT_EQ(static_cast<int>(failures[i].status), static_cast<int>(cases[i].status))
            << cases[i].url;
    }
}

}  // namespace
}  // namespace vitrine::testing
