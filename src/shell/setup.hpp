#pragma once

#include <memory>
#include <string>

#include "support/expected.hpp"

namespace vitrine {
class App;
struct FirstPage;
struct WindowOptions;
}  // namespace vitrine

namespace orvan {

// What the setup hook needs from the program entry.
struct SetupInputs {
    std::string title;
    // The start address, fixed for the life of the process.
    std::shared_ptr<const std::string> start_url;
};

// What the main window opens for a page address: the embedded "index.html"
// unless the address begins with the lower-case letters "http", else the
// address as parsed. An "http..." address that does not parse is fatal.
vitrine::FirstPage first_page_for(const std::string& page_address);

// The main window's options.
vitrine::WindowOptions main_window_options(vitrine::FirstPage first_page, const std::string& title,
                                           std::string init_script);

// Runs once on the event loop before any window exists: registers the update
// slot, decides the first page, reads the boot language, opens the main
// window with its script, attaches the offline page and the sign-in watch.
// The error is the main window's build error.
support::Expected<void> setup_app(const SetupInputs& inputs, vitrine::App& app);

}  // namespace orvan
