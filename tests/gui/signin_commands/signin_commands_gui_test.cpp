// The sign-in commands in real web views, behind the real bridge and access
// table, against the keyring and the local fake service: the own page takes
// part in the shared sign-in, other admitted callers are refused by the
// own-page rule (all but the plain forget), and forget-here clears the
// page's data and shows the built-in start address.
#include <stdlib.h>

#include <fstream>

#include "common/start_address.hpp"
#include "env_guard.hpp"
#include "fake_service.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/lock.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/record.hpp"
#include "shared_signin/vault.hpp"
#include "signin_gui.hpp"
#include "stderr_capture.hpp"
#include "temp_dir.hpp"

namespace {

using namespace signin_gui;
using orvan::shared_signin::testing::EnvGuard;
using orvan::shared_signin::testing::FakeService;
using orvan::shared_signin::testing::StderrCapture;
using orvan::shared_signin::testing::TempDir;

constexpr const char* kBattleLabel = "orvan-battle-1";
constexpr const char* kLocalPage =
    "vitrine://localhost/index.html?calls=state,mint,share,forget_here";
constexpr const char* kTicketReply = R"({"ticket":"ticket-for-{{bearer}}-0123456789"})";
constexpr const char* kSessionReply =
    R"({"user":{"id":"user-from-ticket"},"token":"t","refreshToken":"fresh-refresh-token-{{ticket}}"})";
constexpr const char* kClearsLine = "[orvan-signin] forget: this app clears its cookies now\n";

const std::string kOwnPage = service_page(
    "/app/scada?calls=state@1,mint_missing,mint_number,mint_spaces,mint,state@2,forget,state@3,"
    "share,state@4&cookie=1");
const std::string kBattlePage =
    service_page("/app/scada?calls=state,mint,share,forget_here,forget");

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class SigninCommandsGui : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp_ = new TempDir();
        dir_ = temp_->path() / "signin";
        dir_env_ = new EnvGuard("ORVAN_SIGNIN_DIR", dir_.string());
        ASSERT_TRUE(orvan::shared_signin::vault_delete(orvan::shared_signin::vault_key()));
        FakeService service;
        service.reply("/api/sso/ticket", 200, kTicketReply);
        service.reply("/api/sso/client-session", 200, kSessionReply);
        service.reply("/api/auth/logout", 200, "{}");
        runner_ = new StepRunner(steps());
        {
            StderrCapture capture;
            run_steps(*runner_, [](vitrine::App& app) -> support::Expected<void> {
                auto main = app.open_window(probe_window("main", kOwnPage));
                if (!main) {
                    return support::unexpected(main.error());
                }
                return {};
            });
            log_ = capture.text();
        }
        ::unsetenv("ORVAN_SHARED_SIGNIN");
        requests_ = service.requests();
        marker_ = orvan::shared_signin::read_signed_out_at(dir_);
        const auto stored = orvan::shared_signin::vault_read(orvan::shared_signin::vault_key());
        record_left_ = stored && stored->has_value();
    }
    static void TearDownTestSuite() {
        (void)orvan::shared_signin::vault_delete(orvan::shared_signin::vault_key());
        delete dir_env_;
        delete temp_;
    }

    static std::vector<Step> steps();

    static std::size_t requests_to(const std::string& path) {
        std::size_t n = 0;
        for (const auto& r : requests_) {
            n += r["path"] == path ? 1 : 0;
        }
        return n;
    }

    static inline TempDir* temp_ = nullptr;
    static inline std::filesystem::path dir_;
    static inline EnvGuard* dir_env_ = nullptr;
    static inline StepRunner* runner_ = nullptr;
    static inline std::string log_;
    static inline json requests_;
    static inline std::int64_t marker_ = 0;
    static inline bool record_left_ = false;
};

void hold_device_lock() {
    ASSERT_TRUE(orvan::shared_signin::open_private_dir(orvan::shared_signin::signin_dir(), true));
    std::ofstream(orvan::shared_signin::signin_dir() / orvan::shared_signin::kDeviceLockName)
        << "other\n";
}

std::vector<Step> SigninCommandsGui::steps() {
    const std::string builtin = orvan::builtin_start_url();
    return {
        {"own page", "main", kOwnPage, nullptr},
        {"battle window", kBattleLabel, kBattlePage,
         [](const vitrine::App& app) {
             ASSERT_TRUE(app.open_window(probe_window(kBattleLabel, kBattlePage)));
         }},
        {"local page", "main", kLocalPage, send_to("main", kLocalPage)},
        {"cookie kept", "main", service_page("/other?calls="),
         send_to("main", service_page("/other?calls="))},
        {"forget here", "main", builtin,
         send_to("main", service_page("/other?calls=share,forget_here"))},
        {"busy", "main", service_page("/app/scada?calls=state,forget_here&cookie=1"),
         [](const vitrine::App& app) {
             hold_device_lock();
             send_to("main", service_page("/app/scada?calls=state,forget_here&cookie=1"))(app);
         }},
        {"off", "main", service_page("/app/scada?calls=state,mint,share,forget"),
         [](const vitrine::App& app) {
             std::filesystem::remove(orvan::shared_signin::signin_dir() /
                                     orvan::shared_signin::kDeviceLockName);
             const auto record =
                 orvan::shared_signin::SharedRecord::make("u1", "stored-refresh-token-01");
             ASSERT_TRUE(record);
             ASSERT_TRUE(orvan::shared_signin::vault_store(orvan::shared_signin::vault_key(),
                                                           record->to_json()));
             ::setenv("ORVAN_SHARED_SIGNIN", "0", 1);
             send_to("main", service_page("/app/scada?calls=state,mint,share,forget"))(app);
         }},
        {"off, forget here", "main", builtin,
         send_to("main", service_page("/other?calls=forget_here"))},
    };
}

TEST_F(SigninCommandsGui, OwnPageMintsReadsAndForgetsTheSharedSession) {
    const Report& own = runner_->report("own page");
    EXPECT_EQ(own.answer("state@1"), answered({{"signed_in", false}}));
    EXPECT_EQ(own.answer("mint_spaces"), refused("bad-token"));
    EXPECT_EQ(own.answer("mint"), answered(true));
    EXPECT_EQ(own.answer("state@2"), answered({{"signed_in", true}}));
    EXPECT_EQ(own.answer("forget"), answered(true));
    EXPECT_EQ(own.answer("state@3"), answered({{"signed_in", false}}));
    EXPECT_EQ(own.answer("share"), answered(true));
    EXPECT_EQ(own.answer("state@4"), answered({{"signed_in", true}}));
}

TEST_F(SigninCommandsGui, ArgumentErrorsAreTheFrameworksTexts) {
    const Report& own = runner_->report("own page");
    for (const char* id : {"mint_missing", "mint_number"}) {
        SCOPED_TRACE(id);
        const json answer = own.answer(id);
        ASSERT_EQ(answer["ok"], false);
        const std::string error = answer["error"];
        EXPECT_NE(error.find("access"), std::string::npos) << error;
        EXPECT_NE(error.find("orvan_signin_mint"), std::string::npos) << error;
    }
}

TEST_F(SigninCommandsGui, TheTokenAndTicketReachTheServiceAsThePageSentThem) {
    ASSERT_EQ(requests_to("/api/sso/ticket"), 1u) << requests_.dump();
    for (const auto& r : requests_) {
        if (r["path"] == "/api/sso/ticket") {
            EXPECT_EQ(r["authorization"], "Bearer page-access-token");
        }
    }
    // Mint, share on the own page, share before forget-here; none while off.
    EXPECT_EQ(requests_to("/api/sso/client-session"), 3u) << requests_.dump();
}

TEST_F(SigninCommandsGui, OtherAdmittedCallersAreRefusedButMayForget) {
    for (const char* step : {"battle window", "local page"}) {
        SCOPED_TRACE(step);
        const Report& r = runner_->report(step);
        for (const char* id : {"state", "mint", "share", "forget_here"}) {
            EXPECT_EQ(r.answer(id), refused("no")) << id;
        }
    }
    // The own page's share left a record; the battle window's forget removed it.
    EXPECT_EQ(runner_->report("battle window").answer("forget"), answered(true));
}

TEST_F(SigninCommandsGui, ForgetHereClearsCookiesAndShowsTheBuiltInStart) {
    EXPECT_EQ(runner_->report("cookie kept").cookie, "probe=set");
    EXPECT_EQ(runner_->report("forget here").cookie, "");
    EXPECT_GT(marker_, 0);
    EXPECT_EQ(orvan::shared_signin::LAST_SIGNED_OUT_AT.load(), marker_);
}

TEST_F(SigninCommandsGui, ForgetHereWhileTheDeviceIsLockedKeepsTheCookies) {
    const Report& busy = runner_->report("busy");
    EXPECT_EQ(busy.answer("forget_here"), refused("busy"));
    EXPECT_EQ(busy.answer("state"), answered({{"signed_in", false}}));
    // The next page still had the cookie set before the refused forget.
    EXPECT_EQ(runner_->report("off").cookie, "probe=set");
}

TEST_F(SigninCommandsGui, SwitchedOffAnswersFalseYetForgetHereStillClears) {
    const Report& off = runner_->report("off");
    EXPECT_EQ(off.answer("state"), answered({{"signed_in", false}}));
    EXPECT_EQ(off.answer("mint"), answered(false));
    EXPECT_EQ(off.answer("share"), answered(false));
    EXPECT_EQ(off.answer("forget"), answered(false));
    EXPECT_EQ(runner_->report("off, forget here").cookie, "");
    // The record stored before switching off was left alone.
    EXPECT_TRUE(record_left_);
    EXPECT_EQ(count(log_, kClearsLine), 2u) << log_;
}

TEST_F(SigninCommandsGui, JobsLogOneLineEachAndNoSecret) {
    EXPECT_EQ(count(log_, "[orvan-signin] mint: shared record written\n"), 1u) << log_;
    EXPECT_EQ(count(log_, "[orvan-signin] mint: bad-token\n"), 1u) << log_;
    EXPECT_EQ(count(log_, "[orvan-signin] adopt: shared record written\n"), 2u) << log_;
    EXPECT_EQ(count(log_, "[orvan-signin] forget: busy\n"), 1u) << log_;
    EXPECT_EQ(log_.find("page-access-token"), std::string::npos);
    EXPECT_EQ(log_.find("page-ticket"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / orvan::shared_signin::kDeviceLockName));
}

}  // namespace
