/*
 * Handles two one-shot command-line switches, one that prints whether a shared record exists and
 * one that signs out. The chosen mode does its work first, then writes one line, to standard
 * output on success or to standard error when the sign-out failed. The exit code is 2 when the
 * sign-out failed or the line could not be written, otherwise 0.
 */
#include "shared_signin/cli.hpp"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "cli_output.hpp"
#include "shared_signin/context.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/signout.hpp"

namespace orvan::shared_signin {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 2;

bool has_switch(const std::vector<std::string>& args, std::string_view name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

// A line that did not reach its reader is a failure of the mode, even when
// the work itself succeeded: whoever ran it cannot know the outcome.
int report(int fd, const std::string& line, int exit_code) {
    return write_cli_line(fd, line) ? exit_code : kExitFailed;
}

int print_state() {
    bool signed_in = false;
    {
        // The inner block destroys the context before anything is printed; just the flag outlives
        // it.
        const SigninContext context = make_signin_context(signin_dir());
        const auto record = read_shared_record(context);
        signed_in = record && record->has_value();
    }
    return report(STDOUT_FILENO,
                  std::string("shared sign-in: ") + (signed_in ? "signed in" : "signed out"),
                  kExitDone);
}

int sign_out() {
    support::Expected<bool, SigninFailure> outcome = [] {
        SigninContext context = make_signin_context(signin_dir());
        return sign_out_everywhere(context);
    }();
    if (!outcome) {
        return report(
            STDERR_FILENO,
            "shared sign-in: sign-out failed (" + std::string(outcome.error().word()) + ")",
            kExitFailed);
    }
    // Finding no record still counts as done, so a repeated sign-out also exits with 0.
    return report(STDOUT_FILENO,
                  std::string("shared sign-in: signed out (") +
                      (*outcome ? "record removed" : "no record") + ")",
                  kExitDone);
}

}  // namespace

// Returns nullopt when neither switch is present, which tells the caller that no mode ran.
std::optional<int> run_signin_cli(const std::vector<std::string>& args) {
    const bool signout = has_switch(args, "--orvan-signout");
    const bool state = has_switch(args, "--orvan-signin-state");
    if (!state && !signout) {
        return std::nullopt;
    }
    // Has to run before either mode opens a descriptor, or that descriptor could take the number
    // of a closed standard stream.
    prepare_cli_streams();
    // With both switches given, state wins and nothing is signed out.
    return state ? print_state() : sign_out();
}

}  // namespace orvan::shared_signin
