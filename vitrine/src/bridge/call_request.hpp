#pragma once

#include <string>
#include <string_view>

namespace vitrine::detail {

// The document that made a call, as the engine reports it: never text the
// page wrote. Only a window's top document can call at all; the backend
// never forwards calls from child frames.
struct CallerDocument {
    std::string window_label;
    std::string webview_label;
    std::string url;  // the document's own committed URL at the time of the call
};

// One call as it arrives from a web view, before anything is parsed. The
// body stays unparsed text until the sender has been judged.
struct CallRequest {
    CallerDocument caller;
    std::string_view command;
    bool byte_body = false;  // body is raw bytes, not JSON arguments
    std::string_view body;
};

}  // namespace vitrine::detail
