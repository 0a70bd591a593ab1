#pragma once

#include <string_view>

namespace vitrine {

// The version of the framework, as the page API's app module reports it.
// The page API itself (window.__VITRINE__: core.invoke, event, app) is put
// into every window's top document by the framework's web process
// extension; a program does nothing to get it.
std::string_view framework_version();

}  // namespace vitrine
