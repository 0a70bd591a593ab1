#include "vitrine/page_api.hpp"

#include "page_api_embedded.hpp"

namespace vitrine {

std::string_view page_api_script() {
    return vitrine_embedded::page_api_js();
}

std::string_view framework_version() {
    return "0.1.0";
}

}  // namespace vitrine
