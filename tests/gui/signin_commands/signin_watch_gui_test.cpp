// The signed-out-elsewhere watcher on a real main window: a sign-out made by
// another process (the shell program's one-shot sign-out) clears the page's
// cookies and sends the window to the start address it was opened for, once;
// markers that are not newer change nothing; the focus handler acts at once.
#include <fstream>

#include "env_guard.hpp"
#include "fake_service.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/vault.hpp"
#include "shell/signin_hooks.hpp"
#include "signin_commands/signout_watch.hpp"
#include "signin_gui.hpp"
#include "stderr_capture.hpp"
#include "temp_dir.hpp"

namespace {

using namespace signin_gui;
using orvan::shared_signin::testing::EnvGuard;
using orvan::shared_signin::testing::FakeService;
using orvan::shared_signin::testing::StderrCapture;
using orvan::shared_signin::testing::TempDir;

constexpr const char* kActedLine =
    "[orvan-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in "
    "wall\n";
constexpr std::int64_t kMarkerAtStart = 1000;
// Two poll periods and a little: long enough for the watcher to have acted.
constexpr auto kQuiet = std::chrono::milliseconds(3300);

const std::string kFirstPage = service_page("/app/scada?cookie=1");
// An overriding start address: the watcher must send the window here.
const std::string kStart = service_page("/app/scada?from=override");

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

void write_marker(std::int64_t value) {
    ASSERT_TRUE(orvan::shared_signin::open_private_dir(orvan::shared_signin::signin_dir(), true));
    std::ofstream(orvan::shared_signin::signin_dir() / orvan::shared_signin::kSignedOutAtName)
        << value << "\n";
}

std::function<void(const vitrine::App&)> then_send_to(std::function<void()> first,
                                                      std::string url) {
    return [first = std::move(first), url = std::move(url)](const vitrine::App& app) {
        first();
        send_to("main", url)(app);
    };
}

class SignoutWatchGui : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = new TempDir();
        dir_env_ = new EnvGuard("ORVAN_SIGNIN_DIR", (temp_->path() / "signin").string());
        ASSERT_TRUE(orvan::shared_signin::vault_delete(orvan::shared_signin::vault_key()));
        write_marker(kMarkerAtStart);
        // What the start-up decision leaves behind.
        orvan::shared_signin::LAST_SIGNED_OUT_AT.store(kMarkerAtStart);
        FakeService service;
        service.reply("/api/auth/logout", 200, "{}");
        runner_ = new StepRunner(steps());
        StderrCapture capture;
        run_steps(*runner_, [](vitrine::App& app) -> support::Expected<void> {
            auto main = app.open_window(probe_window("main", kFirstPage));
            if (!main) {
                return support::unexpected(main.error());
            }
            orvan::attach_signin_watch(*main, kStart);
            return {};
        });
        log_ = capture.text();
    }
    static void TearDownTestSuite() {
        delete dir_env_;
        delete temp_;
    }

    static std::vector<Step> steps() {
        return {
            {"first page", "main", kFirstPage, nullptr},
            {"equal marker", "main", service_page("/equal"),
             then_send_to([] { write_marker(kMarkerAtStart); }, service_page("/equal")), kQuiet},
            {"marker gone", "main", service_page("/gone"),
             then_send_to(
                 [] {
                     std::filesystem::remove(orvan::shared_signin::signin_dir() /
                                             orvan::shared_signin::kSignedOutAtName);
                 },
                 service_page("/gone")),
             kQuiet},
            {"signed out elsewhere", "main", kStart,
             [](const vitrine::App&) {
                 cli_ = orvan::shared_signin::testing::run_process(
                     SIGNIN_SHELL_PROGRAM, {"orvan-scada-test", "--orvan-signout"});
                 marker_after_signout_ =
                     orvan::shared_signin::read_signed_out_at(orvan::shared_signin::signin_dir());
             }},
            {"acted once", "main", service_page("/after?cookie=1"),
             send_to("main", service_page("/after?cookie=1")), kQuiet},
            {"focus", "main", kStart,
             [](const vitrine::App& app) {
                 const auto main = app.window("main");
                 ASSERT_TRUE(main);
                 ASSERT_TRUE(
                     orvan::shared_signin::write_signed_out_at(orvan::shared_signin::signin_dir()));
                 focus_marker_ =
                     orvan::shared_signin::read_signed_out_at(orvan::shared_signin::signin_dir());
                 // Runs the check on the event loop, as a real focus does.
                 orvan::focus_signout_hook(*main, kStart, {vitrine::WindowEventKind::FocusGained});
                 last_after_focus_ = orvan::shared_signin::LAST_SIGNED_OUT_AT.load();
             }},
        };
    }

    static inline TempDir* temp_ = nullptr;
    static inline EnvGuard* dir_env_ = nullptr;
    static inline StepRunner* runner_ = nullptr;
    static inline std::string log_;
    static inline orvan::shared_signin::testing::ProcessResult cli_;
    static inline std::int64_t marker_after_signout_ = 0;
    static inline std::int64_t focus_marker_ = 0;
    static inline std::int64_t last_after_focus_ = 0;
};

TEST_F(SignoutWatchGui, MarkersThatAreNotNewerChangeNothing) {
    // Each of these pages stayed for two poll periods: the watcher left them.
    EXPECT_EQ(runner_->report("equal marker").cookie, "probe=set");
    EXPECT_EQ(runner_->report("marker gone").cookie, "probe=set");
}

TEST_F(SignoutWatchGui, SignOutByAnotherProcessClearsAndShowsTheStartAddress) {
    EXPECT_EQ(cli_.exit_code, 0) << cli_.out << cli_.err;
    EXPECT_GT(marker_after_signout_, kMarkerAtStart);
    EXPECT_EQ(runner_->report("signed out elsewhere").cookie, "");
    // Acted once: the next page stayed for two poll periods.
    EXPECT_EQ(runner_->report("acted once").cookie, "");
}

TEST_F(SignoutWatchGui, GainingFocusChecksAtOnce) {
    EXPECT_GT(focus_marker_, marker_after_signout_);
    EXPECT_EQ(last_after_focus_, focus_marker_);
    EXPECT_EQ(runner_->report("focus").cookie, "");
    EXPECT_EQ(orvan::shared_signin::LAST_SIGNED_OUT_AT.load(), focus_marker_);
}

TEST_F(SignoutWatchGui, LogsOneLinePerMarkerActedOn) {
    EXPECT_EQ(count(log_, kActedLine), 2u) << log_;
}

}  // namespace
