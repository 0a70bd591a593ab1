#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support {
class Url;
}

namespace vitrine::acl {

class ResolvedAccessTable;

// Where the calling page comes from. `local`: served by the framework from
// the embedded assets. Otherwise `url` is the web view's own current URL
// (never a URL the page claims about itself).
struct ExecutionContext {
    bool local = false;
    std::string_view url;
};

// Everything the access decision looks at for one invoke.
struct CallSite {
    std::string_view command;
    std::string_view window_label;
    std::string_view webview_label;
    ExecutionContext context;
};

// nullopt when the call is allowed; otherwise the refusal text
// "Command <command> not allowed by ACL".
std::optional<std::string> decide(const ResolvedAccessTable& table, const CallSite& call);

// The same decision when the caller has already parsed the page URL
// (`page_url` is that parse of call.context.url, nullptr when it did not
// parse), so a bridge that checks the origin first parses the URL once.
std::optional<std::string> decide(const ResolvedAccessTable& table, const CallSite& call,
                                  const support::Url* page_url);

}  // namespace vitrine::acl
