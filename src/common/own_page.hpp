#pragma once

#include <string_view>

namespace vitrine {
class Window;
}

namespace orvan {

inline constexpr std::string_view kMainWindowLabel = "main";

// The own-page rule on plain values: the window is labelled "main" and shows
// an https page whose host equals the host of `start_url` (hosts compared
// as the URL standard normalises them; port, path, query and fragment are
// not compared). False when either URL does not parse.
bool is_own_page_at(std::string_view window_label, std::string_view current_url,
                    std::string_view start_url);

// The own-page rule for a call: the calling window, and the document that
// made the call as the engine reported it (the invocation's document URL,
// never the web view's current address, which runs ahead during a
// navigation), against the built-in start address (never a command-line
// override). Callable from the event loop and from tasks.
bool is_own_page(const vitrine::Window& window, std::string_view document_url);

}  // namespace orvan
