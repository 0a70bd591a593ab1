#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/own_page.hpp"
#include "common/own_page_caller.hpp"
#include "common/start_address.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/enabled.hpp"
#include "shared_signin/jobs.hpp"
#include "shared_signin/last_signed_out.hpp"
#include "shared_signin/log.hpp"
#include "shared_signin/marker.hpp"
#include "signin_commands/job_answer.hpp"
#include "signin_commands/signin_commands.hpp"
#include "support/url.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/runtime.hpp"

namespace orvan {
namespace {

using SharedCall = std::shared_ptr<vitrine::Invocation>;
using OutcomeHandler = std::function<void(JobOutcome)>;

// Takes the invocation over from the dispatcher's task, so that it outlives
// the task's return and is answered when the job is done.
SharedCall keep(vitrine::Invocation& call) {
    return std::make_shared<vitrine::Invocation>(std::move(call));
}

// Runs `job` on the pool for blocking work; `then` gets its outcome on a
// runtime worker, without a worker having waited for it.
void run_job(const vitrine::App& app, std::function<support::Expected<bool>()> job,
             OutcomeHandler then) {
    app.runtime().spawn_blocking_then<JobOutcome>(
        [job = std::move(job)] { return run_guarded(job); }, std::move(then));
}

// Answers "no", and says so, when the own-page rule refuses the caller.
bool refused_unless_own(vitrine::Invocation& call, const vitrine::Window& window) {
    if (is_own_page(window, call.document_url())) {
        return false;
    }
    call.reject("no");
    return true;
}

using RecordJob = support::Expected<bool> (*)(std::filesystem::path, std::string);

struct RecordArgs {
    vitrine::Window window;
    std::string text;
};

// Mint and share: the calling window, then the one text argument; the own
// page only; false at once while shared sign-in is off.
void run_record_command(vitrine::Invocation& call, std::string_view key, RecordJob job) {
    support::Expected<RecordArgs> args =
        call.read_args<RecordArgs>(vitrine::arg::window(), vitrine::arg::required_text(key));
    if (!args) {
        call.reject(args.error());
        return;
    }
    if (refused_unless_own(call, args->window)) {
        return;
    }
    if (!shared_signin::shared_signin_enabled()) {
        call.resolve(false);
        return;
    }
    const vitrine::App app = call.app();
    SharedCall owned = keep(call);
    run_job(
        app,
        [job, dir = shared_signin::signin_dir(), text = std::move(args->text)] {
            return job(dir, text);
        },
        [owned](JobOutcome outcome) { owned->answer(job_answer(outcome)); });
}

// Both forget commands: the sign-out everywhere, or false without any file,
// vault or log work while shared sign-in is off.
void run_forget_blocking(const vitrine::App& app, OutcomeHandler then) {
    if (!shared_signin::shared_signin_enabled()) {
        then(JobOutcome(false));
        return;
    }
    run_job(
        app, [dir = shared_signin::signin_dir()] { return shared_signin::forget_job(dir); },
        std::move(then));
}

// After this process signed out: remember the marker it wrote, so that its
// own watcher leaves the page alone, then clear the page's data and show the
// built-in start address. The web-view requests are posted, not waited for.
void clear_and_show_start(const vitrine::App& app, const vitrine::Window& window) {
    shared_signin::LAST_SIGNED_OUT_AT.store(
        shared_signin::read_signed_out_at(shared_signin::signin_dir()));
    shared_signin::log_signin("forget: this app clears its cookies now");
    const std::optional<support::Url> start = support::parse_url(builtin_start_url());
    (void)app.post([view = window.webview(), start] {
        (void)view.clear_all_browsing_data();
        if (start) {
            (void)view.navigate(start->href());
        }
    });
}

}  // namespace

void signin_mint_command(vitrine::Invocation& call) {
    run_record_command(call, "access", shared_signin::mint_job);
}

void signin_share_command(vitrine::Invocation& call) {
    run_record_command(call, "ticket", shared_signin::adopt_job);
}

void signin_forget_command(vitrine::Invocation& call) {
    const vitrine::App app = call.app();
    SharedCall owned = keep(call);
    run_forget_blocking(app, [owned](JobOutcome outcome) { owned->answer(job_answer(outcome)); });
}

void signin_forget_here_command(vitrine::Invocation& call) {
    const std::optional<vitrine::Window> window = own_page_caller(call, "no");
    if (!window) {
        return;
    }
    const vitrine::App app = call.app();
    SharedCall owned = keep(call);
    run_forget_blocking(app, [owned, app, window = *window](JobOutcome outcome) {
        support::Expected<nlohmann::json> answer = job_answer(outcome);
        if (answer) {
            clear_and_show_start(app, window);
        }
        owned->answer(std::move(answer));
    });
}

}  // namespace orvan
