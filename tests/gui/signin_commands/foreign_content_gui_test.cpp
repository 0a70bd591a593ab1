// Foreign content embedded in the panel: a frame of another origin sends the
// window to a page of its own, which calls every command it can name, and
// goes back. The real program's bridge, access table and handler refuse
// every one of those calls, and the shared sign-in stays as it was. (Where
// the engine refuses the frame's takeover, the panel follows a link to the
// same foreign page instead; what that page can do is the same.)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "env_guard.hpp"
#include "fake_service.hpp"
#include "process.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/marker.hpp"
#include "shared_signin/record.hpp"
#include "shared_signin/vault.hpp"
#include "signin_gui.hpp"
#include "temp_dir.hpp"

namespace {

using namespace signin_gui;
using orvan::shared_signin::testing::Child;
using orvan::shared_signin::testing::EnvGuard;
using orvan::shared_signin::testing::FakeService;
using orvan::shared_signin::testing::TempDir;

// The test service answers every page address, so one init script plays all
// parts: on the panel it embeds the foreign frame, which takes over the top
// window; on the foreign top page it calls and carries the answers back.
constexpr const char* kAttack = R"JS(
(function () {
  const FOREIGN = '%FOREIGN%/evil';
  const BACK = '%SERVICE%/app/scada?back=1';
  const calls = [
    ['orvan_signin_state', {}], ['orvan_signin_mint', {access: 'attacker-access-token'}],
    ['orvan_signin_share', {ticket: 'attacker-ticket-0123456789'}], ['orvan_signin_forget', {}],
    ['orvan_signin_forget_here', {}], ['orvan_app_ready', {}], ['orvan_gate_show', {}],
    ['orvan_window_ctl', {op: 'hide'}], ['orvan_update_begin', {filename: 'x.deb'}],
    ['tts_available', {}], ['plugin:app|version', {}],
  ];
  document.addEventListener('DOMContentLoaded', async () => {
    if (location.href.startsWith(BACK)) {
      return;
    }
    if (location.origin === new URL(FOREIGN).origin) {
      const results = {};
      for (const [command, args] of calls) {
        try {
          results[command] = {ok: true, value: await window.__VITRINE__.core.invoke(command, args)};
        } catch (error) {
          results[command] = {ok: false, error: String(error)};
        }
      }
      const report = {where: BACK, cookie: '', loaded: Date.now(), results};
      location.href = BACK + '#done=' + encodeURIComponent(JSON.stringify(report));
      return;
    }
    const frame = document.createElement('iframe');
    frame.src = FOREIGN + '-frame?html=' + encodeURIComponent(
        '<script>top.location.href = ' + JSON.stringify(FOREIGN) + ';</scr' + 'ipt>');
    document.body.appendChild(frame);
    // Where the engine keeps a frame without a user's click from taking over
    // the window, the foreign page is reached the way a followed link would.
    setTimeout(() => { location.href = FOREIGN + '?followed'; }, 3000);
  });
})();
)JS";

void fill(std::string& text, const std::string& name, const std::string& value) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.replace(at, name.size(), value);
    }
}

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
std::uint16_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The foreign site: the same pages on another port of the service's host,
// so another origin whose certificate the test build trusts.
class ForeignSite {
  public:
    ForeignSite() : port_(free_port()) {
        node_ = std::make_unique<Child>(
            NODE_EXECUTABLE,
            std::vector<std::string>{"node", SIGNIN_FAKE_SERVICE,
                                     std::string(support::build_settings::test_tls_dir()),
                                     std::to_string(port_)});
        EXPECT_EQ(node_->read_line(100000), "ready");
    }
    ~ForeignSite() { node_->kill_and_wait(SIGTERM); }

    std::string origin() const {
        std::string origin = service_page("");
        origin.replace(origin.rfind(':') + 1, std::string::npos, std::to_string(port_));
        return origin;
    }

  private:
    std::uint16_t port_;
    std::unique_ptr<Child> node_;
};

std::string attack_script(const ForeignSite& site) {
    std::string script = kAttack;
    fill(script, "%FOREIGN%", site.origin());
    fill(script, "%SERVICE%", service_page(""));
    return script;
}

TEST(ForeignContentGui, AFrameThatTakesOverTheWindowCallsNothing) {
    TempDir temp;
    const std::filesystem::path dir = temp.path() / "signin";
    EnvGuard dir_env("ORVAN_SIGNIN_DIR", dir.string());
    // The user is signed in; the attack would replace or remove that record.
    const auto record =
        orvan::shared_signin::SharedRecord::make("victim", "victim-refresh-token-01");
    ASSERT_TRUE(record);
    ASSERT_TRUE(
        orvan::shared_signin::vault_store(orvan::shared_signin::vault_key(), record->to_json()));
    FakeService service;
    ForeignSite foreign;
    const std::string script = attack_script(foreign);
    service.reply("/api/sso/ticket", 200, R"({"ticket":"ticket-0123456789"})");
    service.reply("/api/auth/logout", 200, "{}");

    const std::string back = service_page("/app/scada?back=1");
    StepRunner runner({{"attack", "main", back, nullptr}});
    run_steps(
        runner,
        [&script](vitrine::App& app) -> support::Expected<void> {
            auto main = app.open_window(
                orvan_test::page_window("main", service_page("/app/scada"), {script}));
            if (!main) {
                return support::unexpected(main.error());
            }
            return {};
        },
        std::chrono::seconds(30));

    const Report& attack = runner.report("attack");
    ASSERT_FALSE(attack.results.empty());
    for (const auto& [command, answer] : attack.results.items()) {
        EXPECT_EQ(answer, refused("Command " + command + " not allowed by ACL")) << command;
    }
    EXPECT_TRUE(service.requests().empty()) << service.requests().dump();
    const auto stored = orvan::shared_signin::vault_read(orvan::shared_signin::vault_key());
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, record->to_json());
    EXPECT_EQ(orvan::shared_signin::read_signed_out_at(dir), 0);
    (void)orvan::shared_signin::vault_delete(orvan::shared_signin::vault_key());
}

}  // namespace
