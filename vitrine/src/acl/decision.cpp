/*
 * Decides whether one command call may run, returning nothing when it may and a refusal text when
 * it may not. Both public overloads wrap the page URL in a LazyPageUrl and hand over to
 * decide_with, which consults the denied map before the allowed map. An entry counts when one of
 * its webview or window patterns fits the caller and its context fits where the call comes from.
 * The LazyPageUrl travels by reference down the chain, so both maps share a single parse.
 */
#include "vitrine/acl/decision.hpp"

#include <algorithm>

#include "support/url.hpp"
#include "vitrine/acl/resolved_table.hpp"

namespace vitrine::acl {

namespace {

// The page URL, parsed at most once per decision and only when a remote
// entry needs it.
class LazyPageUrl {
  public:
    explicit LazyPageUrl(std::string_view text) : text_(text) {}
    // A null pointer counts as already parsed, so no parse is tried and remote entries cannot
    // match.
    explicit LazyPageUrl(const support::Url* parsed) : parsed_(true), given_(parsed) {}

    const support::Url* get() {
        if (!parsed_) {
            // Set before parsing, so that a URL that fails to parse is not tried again for the
            // next entry.
            parsed_ = true;
            url_ = support::parse_url(text_);
            given_ = url_ ? &*url_ : nullptr;
        }
        return given_;
    }

  private:
    std::string_view text_;
    bool parsed_ = false;
    const support::Url* given_ = nullptr;
    std::optional<support::Url> url_;
};

bool any_label_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [label](const LabelPattern& p) { return p.matches(label); });
}

bool context_matches(const ExecutionContextPattern& pattern, const ExecutionContext& call,
                     LazyPageUrl& page_url) {
    if (pattern.is_local()) {
        return call.local;
    }
    // A local call does not match a remote entry, even if its URL would fit the pattern.
    if (call.local) {
        return false;
    }
    const support::Url* url = page_url.get();
    return url != nullptr && pattern.remote->matches(*url);
}

// Labels first: they are cheap, and a call from an unlisted window then
// never pays for parsing its page URL. The outcome is the same either way.
bool entry_matches(const AclResolvedCommand& entry, const CallSite& call, LazyPageUrl& page_url) {
    const bool label_matches = any_label_matches(entry.webviews, call.webview_label) ||
                               any_label_matches(entry.windows, call.window_label);
    return label_matches && context_matches(entry.context, call.context, page_url);
}

bool any_entry_matches(const ResolvedCommandMap& map, const CallSite& call, LazyPageUrl& page_url) {
    const auto found = map.find(call.command);
    if (found == map.end()) {
        return false;
    }
    return std::any_of(
        found->second.begin(), found->second.end(),
        [&](const AclResolvedCommand& e) { return entry_matches(e, call, page_url); });
}

std::string refusal(std::string_view command) {
    std::string text = "Command ";
    text += command;
    text += " not allowed by ACL";
    return text;
}

std::optional<std::string> decide_with(const ResolvedAccessTable& table, const CallSite& call,
                                       LazyPageUrl& page_url) {
    // A denied match wins over any allowed one, and a command found in neither map is refused.
    if (any_entry_matches(table.denied_commands, call, page_url) ||
        !any_entry_matches(table.allowed_commands, call, page_url)) {
        return refusal(call.command);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> decide(const ResolvedAccessTable& table, const CallSite& call) {
    LazyPageUrl page_url(call.context.url);
    return decide_with(table, call, page_url);
}

std::optional<std::string> decide(const ResolvedAccessTable& table, const CallSite& call,
                                  const support::Url* page_url) {
    LazyPageUrl parsed(page_url);
    return decide_with(table, call, parsed);
}

}  // namespace vitrine::acl
