#pragma once

#include <string>
#include <string_view>

#include "support/expected.hpp"
#include "support/url.hpp"
#include "vitrine/acl/wildcard.hpp"

namespace vitrine::acl {

// A page-origin pattern in URL Pattern constructor-string form, e.g.
// "https://app.example.com" or "https://*.example.com". Supported: a literal
// or `*` protocol, optional user name and password, a hostname of literal
// text and `*` (matching any run of characters, dots included), a literal or
// `*` port, and literal-or-`*` pathname, search and hash. Named groups,
// regular-expression groups, `{}` groups and modifiers are not supported and
// make compile() fail, as does a text without a protocol.
//
// Components the text leaves out: a port left out beside a hostname is the
// empty text (the scheme's default port only); user name and password match
// anything; a pathname left out, empty or "/" matches any path; a search or
// hash left out or empty matches any query or fragment.
class UrlPattern {
  public:
    static support::Expected<UrlPattern> compile(std::string_view text);

    const std::string& text() const { return text_; }
    bool matches(const support::Url& url) const;

    // The compiled components, in canonical form ("*" for a full wildcard);
    // exposed for diagnostics and tests.
    struct Components {
        std::string protocol, username, password, hostname, port, pathname, search, hash;
    };
    const Components& components() const { return components_; }

  private:
    UrlPattern() = default;
    void compile_components();

    std::string text_;
    Components components_;
    WildcardPattern protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace vitrine::acl
