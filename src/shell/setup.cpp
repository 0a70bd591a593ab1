#include "shell/setup.hpp"

#include "common/fatal.hpp"
#include "common/own_page.hpp"
#include "page/init_script.hpp"
#include "shell/installer_language.hpp"
#include "shell/offline_hook.hpp"
#include "shell/signin_hooks.hpp"
#include "shell/window_title.hpp"
#include "support/url.hpp"
#include "updates/update_slot.hpp"
#include "vitrine/app.hpp"
#include "vitrine/context.hpp"
#include "vitrine/window.hpp"

namespace orvan {
namespace {

bool begins_with_http(std::string_view text) {
    return text.substr(0, 4) == "http";
}

}  // namespace

vitrine::FirstPage first_page_for(const std::string& page_address) {
    if (!begins_with_http(page_address)) {
        return vitrine::FirstPage::asset("index.html");
    }
    const std::optional<support::Url> url = support::parse_url(page_address);
    if (!url) {
        fatal_error("invalid start address");
    }
    return vitrine::FirstPage::url(url->href());
}

namespace {

std::string boot_language(const vitrine::App& app) {
    const vitrine::AppConfig& config = app.context().config;
    return read_installer_language(config.publisher, config.identifier, config.product_name);
}

}  // namespace

vitrine::WindowOptions main_window_options(vitrine::FirstPage first_page, const std::string& title,
                                           std::string init_script) {
    vitrine::WindowOptions options;
    options.label = std::string(kMainWindowLabel);
    options.first_page = std::move(first_page);
    options.title = title;
    options.inner_size = {1280, 800};
    options.min_inner_size = vitrine::LogicalSize{480, 360};
    options.maximized = true;
    options.visible = true;
    options.init_scripts.push_back(std::move(init_script));
    return options;
}

support::Expected<void> setup_app(const SetupInputs& inputs, vitrine::App& app) {
    const std::string& start_url = *inputs.start_url;
    app.manage(UpdateSlot{});

    vitrine::FirstPage first_page = first_page_for(startup_page_address(start_url));
    const std::string language = boot_language(app);
    vitrine::WindowOptions options = main_window_options(
        std::move(first_page), inputs.title, main_window_init_script(start_url, language));

    support::Expected<vitrine::Window> main_window = app.open_window(std::move(options));
    if (!main_window) {
        return support::unexpected(std::move(main_window).error());
    }

    if (begins_with_http(start_url)) {
        install_offline_page_hook(main_window->webview(),
                                  OfflinePageContext{localized_window_title(), start_url});
    }
    attach_signin_watch(*main_window, start_url);
    return {};
}

}  // namespace orvan
