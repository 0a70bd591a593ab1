#pragma once

#include <string_view>

namespace vitrine {

// The framework's page API script: defines window.__VITRINE__ with the
// `core` (invoke) and `event` (listen, unlisten, emit, emit_to) modules.
// Put it first in Context::page_api_scripts; when a web view installs the
// page API scripts it fills in the run's invoke key (the placeholder
// kInvokeKeyPlaceholder in any of them).
std::string_view page_api_script();

inline constexpr std::string_view kInvokeKeyPlaceholder = "__VITRINE_INVOKE_KEY__";

// The version of the framework, as the page's app module reports it.
std::string_view framework_version();

}  // namespace vitrine
