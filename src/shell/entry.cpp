#include "shell/entry.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/start_address.hpp"
#include "shell/app_context.hpp"
#include "shell/dispatcher.hpp"
#include "shell/setup.hpp"
#include "shell/signin_hooks.hpp"
#include "shell/window_title.hpp"
#include "support/env.hpp"
#include "support/text/utf8.hpp"
#include "vitrine/app.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {
namespace {

std::vector<std::string> command_line_args(int argc, char** argv) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        std::string arg(argv[i]);
        if (!support::text::is_valid_utf8(arg)) {
            fatal_error("command-line argument " + std::to_string(i) + " is not valid Unicode");
        }
        args.push_back(std::move(arg));
    }
    return args;
}

// The renderer switches: set to "1" when absent, left as they are otherwise.
void prepare_renderer_environment() {
    for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
        if (!support::read_env_var(name) && !support::set_env_var(name, "1")) {
            fatal_error(std::string("failed to set environment variable ") + name);
        }
    }
}

}  // namespace

void main_entry(int argc, char** argv) {
    {
        const std::vector<std::string> args = command_line_args(argc, argv);
        if (const std::optional<int> code = signin_cli_exit_code(args)) {
            std::exit(*code);
        }
    }
    prepare_renderer_environment();

    const auto start_url = std::make_shared<const std::string>(
        choose_start_address(command_line_args(argc, argv), builtin_start_url()));
    auto inputs = std::make_shared<std::optional<SetupInputs>>(
        SetupInputs{localized_window_title(), start_url});

    vitrine::Builder builder;
    builder.invoke_handler(app_invoke_handler);
    builder.setup([inputs](vitrine::App& app) -> support::Expected<void> {
        if (!*inputs) {
            return {};
        }
        // The inputs are released once the hook has run.
        const SetupInputs taken = std::move(**inputs);
        inputs->reset();
        return setup_app(taken, app);
    });
    builder.context(build_context_on_large_stack());

    support::Expected<vitrine::App> app = builder.build();
    if (!app) {
        fatal_error("error while running orvan desktop shell: " + app.error());
    }
    const int code = app->run();
    stop_signin_watch();
    std::exit(code);
}

}  // namespace orvan
