/*
 * Runs the one-shot sign-in modes of the command line: each builds its own context, does its work,
 * prints one line and hands back an exit code.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "shared_signin/context.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/program.hpp"
#include "shared_signin/signout.hpp"

namespace orvan::signin {
namespace {

void print_line(std::FILE* stream, const std::string& line) {
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    // Flushed at once, since the caller is expected to exit with the returned code.
    std::fflush(stream);
}

// Matches a whole argument only; "--orvan-signout=1" does not count.
bool has_switch(const std::vector<std::string>& args, std::string_view name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

int print_state() {
    bool signed_in = false;
    {
        // The context lives only in this block and is gone before the line is printed.
        const SigninContext context = make_signin_context(signin_dir());
        const auto record = read_shared_record(context);
        // A failed read and an absent record both print "signed out", and the exit code is 0
        // either way.
        signed_in = record && record->has_value();
    }
    print_line(stdout, std::string("shared sign-in: ") + (signed_in ? "signed in" : "signed out"));
    return 0;
}

int sign_out() {
    support::Expected<bool, SigninFailure> outcome = [] {
        SigninContext context = make_signin_context(signin_dir());
        return sign_out_everywhere(context);
    }();
    if (!outcome) {
        print_line(stderr,
                   "shared sign-in: sign-out failed (" + std::string(outcome.error().word()) + ")");
        return 2;
    }
    // Finding no record is still a success; only the wording differs.
    print_line(stdout, std::string("shared sign-in: signed out (") +
                           (*outcome ? "record removed" : "no record") + ")");
    return 0;
}

}  // namespace

std::optional<int> run_signin_cli(const std::vector<std::string>& args) {
    const bool signout = has_switch(args, "--orvan-signout");
    const bool state = has_switch(args, "--orvan-signin-state");
    // State is tested first, so with both switches given nothing is signed out.
    if (state) {
        return print_state();
    }
    if (signout) {
        return sign_out();
    }
    return std::nullopt;
}

}  // namespace orvan::signin
