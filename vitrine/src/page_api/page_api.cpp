/*
 * Supplies the framework version as a view of static text.
 */
#include "vitrine/page_api.hpp"

namespace vitrine {

std::string_view framework_version() {
    return "0.1.0";
}

}  // namespace vitrine
