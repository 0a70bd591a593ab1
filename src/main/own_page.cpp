#include "main/own_page.hpp"

#include "main/start_address.hpp"
#include "vitrine/window.hpp"

namespace orvan {

bool is_own_page(const vitrine::Window& window) {
    const support::Expected<std::string> current = window.webview().current_url();
    if (!current) {
        return false;
    }
    return is_own_page_at(window.label(), *current, builtin_start_url());
}

}  // namespace orvan
