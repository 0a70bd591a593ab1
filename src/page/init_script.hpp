#pragma once

#include <string>
#include <string_view>

namespace orvan {

// The desktop bridge followed by the launcher scope guard, each a
// self-contained function expression run at once, with the service's domain
// of this build filled in. Built once; the same text for every window.
const std::string& page_scripts();

// The main window's script: its start address and boot language as window
// globals, then the page scripts.
std::string main_window_init_script(std::string_view start_address, std::string_view boot_language);

// A panel window's script: the start address only, then the page scripts.
std::string panel_window_init_script(std::string_view start_address);

// The page scripts for a given service domain (page_scripts() uses the
// build's own).
std::string page_scripts_for_domain(std::string_view service_domain);

}  // namespace orvan
