#include "page/init_script.hpp"

#include "page/js_literal.hpp"
#include "shell_page_files.hpp"
#include "support/build_settings.hpp"

namespace orvan {
namespace {

constexpr std::string_view kDomainPlaceholder = "\"__OV_SERVICE_DOMAIN__\"";

std::string with_domain(std::string_view script, std::string_view service_domain) {
    std::string out(script);
    const std::size_t at = out.find(kDomainPlaceholder);
    if (at != std::string::npos) {
        out.replace(at, kDomainPlaceholder.size(), js_string_literal(service_domain));
    }
    return out;
}

}  // namespace

std::string page_scripts_for_domain(std::string_view service_domain) {
    std::string scripts = with_domain(shell_page_files::desktop_bridge_js(), service_domain);
    if (!scripts.empty() && scripts.back() != '\n') {
        scripts.push_back('\n');
    }
    scripts += shell_page_files::scope_guard_js();
    return scripts;
}

const std::string& page_scripts() {
    static const std::string scripts =
        page_scripts_for_domain(support::build_settings::service_domain());
    return scripts;
}

std::string main_window_init_script(std::string_view start_address,
                                    std::string_view boot_language) {
    std::string script = "window.__OV_PANEL_URL=";
    script += js_string_literal(start_address);
    script += ";\nwindow.__OV_BOOT_LANG=";
    script += js_string_literal(boot_language);
    script += ";\n";
    script += page_scripts();
    return script;
}

std::string panel_window_init_script(std::string_view start_address) {
    std::string script = "window.__OV_PANEL_URL=";
    script += js_string_literal(start_address);
    script += ";\n";
    script += page_scripts();
    return script;
}

}  // namespace orvan
