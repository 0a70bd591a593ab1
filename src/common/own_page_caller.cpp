#include "common/own_page_caller.hpp"

#include <string>

#include "common/own_page.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {

std::optional<vitrine::Window> own_page_caller(vitrine::Invocation& call,
                                               std::string_view refusal) {
    support::Expected<vitrine::Window> window = call.window();
    if (!window) {
        call.reject(window.error());
        return std::nullopt;
    }
    if (!is_own_page(*window, call.document_url())) {
        call.reject(std::string(refusal));
        return std::nullopt;
    }
    return std::move(*window);
}

}  // namespace orvan
