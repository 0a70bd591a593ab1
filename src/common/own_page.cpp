#include "common/own_page.hpp"

#include "common/start_address.hpp"
#include "vitrine/window.hpp"

namespace orvan {

bool is_own_page(const vitrine::Window& window, std::string_view document_url) {
    return is_own_page_at(window.label(), document_url, builtin_start_url());
}

}  // namespace orvan
