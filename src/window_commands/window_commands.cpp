#include "window_commands/window_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "common/start_address.hpp"
#include "page/init_script.hpp"
#include "vitrine/app.hpp"
#include "vitrine/invocation.hpp"
#include "vitrine/window.hpp"
#include "window_commands/window_app_launch.hpp"
#include "window_commands/window_rules.hpp"

namespace orvan {
namespace {

struct WindowCtlRequest {
    vitrine::Window window;
    std::string op;
    std::optional<double> width;
    std::optional<double> height;
};

struct OpenWindowOptions {
    std::string url;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::string> label;
    std::optional<std::string> title;
};

namespace arg = vitrine::arg;

// Decodes the arguments in order; the first that fails is the error.
support::Expected<WindowCtlRequest> decode_window_ctl(const vitrine::Invocation& call) {
    return call.read_args<WindowCtlRequest>(arg::window(), arg::required_text("op"),
                                            arg::optional_f64("width"),
                                            arg::optional_f64("height"));
}

support::Expected<OpenWindowOptions> decode_open_window(const vitrine::Invocation& call) {
    return call.read_args<OpenWindowOptions>(
        arg::required_text("url"), arg::optional_f64("width"), arg::optional_f64("height"),
        arg::optional_text("label"), arg::optional_text("title"));
}

// Leaves full screen and maximized state, then resizes and centres. Only the
// resize itself can fail the op: the rest is best effort.
support::Expected<void> resize_and_center(const WindowCtlRequest& request) {
    (void)request.window.set_fullscreen(false);
    (void)request.window.unmaximize();
    const support::Expected<void> resized =
        request.window.resize(resized_window_size(request.width, request.height));
    if (!resized) {
        return resized;
    }
    (void)request.window.center();
    return {};
}

support::Expected<void> bring_to_front(const vitrine::Window& window) {
    (void)window.show();
    return window.focus();
}

support::Expected<void> run_window_op(WindowOp op, const WindowCtlRequest& request) {
    const vitrine::Window& window = request.window;
    switch (op) {
        case WindowOp::Size:
            return resize_and_center(request);
        case WindowOp::Close:
            return window.close();
        case WindowOp::Front:
            return bring_to_front(window);
        case WindowOp::Framed:
            return window.set_decorations(true);
        case WindowOp::Frameless:
            return window.set_decorations(false);
        case WindowOp::Maximize:
            return window.maximize();
        case WindowOp::Fullscreen:
            break;
    }
    return window.set_fullscreen(true);
}

std::string open_window_error_text(PanelAddressError error) {
    switch (error) {
        case PanelAddressError::NoPanelAddress:
            return "orvan_open_window: no panel address";
        case PanelAddressError::BadAddress:
            return "orvan_open_window: bad address";
        case PanelAddressError::ForeignHost:
            break;
    }
    return "orvan_open_window: foreign host refused";
}

vitrine::WindowOptions panel_window_options(const PanelAddress& address,
                                            const OpenWindowOptions& options, std::string label) {
    vitrine::WindowOptions window;
    window.label = std::move(label);
    window.first_page = vitrine::FirstPage::url(address.url.serialized());
    window.title = title_or_brand_name(options.title);
    window.inner_size = new_panel_window_size(options.width, options.height);
    window.focused = true;
    window.init_scripts = {panel_window_init_script(address.start.serialized())};
    return window;
}

}  // namespace

void window_ctl_command(vitrine::Invocation& call) {
    const support::Expected<WindowCtlRequest> request = decode_window_ctl(call);
    if (!request) {
        call.reject(request.error());
        return;
    }
    const std::optional<WindowOp> op = parse_window_op(request->op);
    if (!op) {
        call.reject("orvan_window_ctl: unknown op");
        return;
    }
    const support::Expected<void> done = run_window_op(*op, *request);
    if (!done) {
        call.reject(done.error());
        return;
    }
    call.resolve(nullptr);
}

void open_window_command(vitrine::Invocation& call) {
    const support::Expected<OpenWindowOptions> options = decode_open_window(call);
    if (!options) {
        call.reject(options.error());
        return;
    }
    const auto address = check_panel_address(options->url, builtin_start_url());
    if (!address) {
        call.reject(open_window_error_text(address.error()));
        return;
    }
    const vitrine::App& app = call.app();
    std::string label = panel_window_label(options->label);
    // An open window keeps its page, size and title: it is only brought up.
    if (const std::optional<vitrine::Window> open = app.window(label)) {
        (void)bring_to_front(*open);
        call.resolve(nullptr);
        return;
    }
    // A window opened meanwhile under the same label makes the build fail
    // with the framework's text; the window already there stays as it was.
    const support::Expected<vitrine::Window> opened =
        app.open_window(panel_window_options(*address, *options, std::move(label)));
    if (!opened) {
        call.reject(opened.error());
        return;
    }
    (void)opened->focus();
    call.resolve(nullptr);
}

void open_app_window_command(vitrine::Invocation& call) {
    const support::Expected<std::string> url = call.required_text("url");
    if (!url) {
        call.reject(url.error());
        return;
    }
    const support::Expected<void> started =
        open_app_window_with(current_exe_path, *url, builtin_start_url());
    if (!started) {
        call.reject(started.error());
        return;
    }
    call.resolve(nullptr);
}

}  // namespace orvan
