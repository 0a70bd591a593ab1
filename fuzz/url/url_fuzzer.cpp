// Parses arbitrary bytes alone and against a few bases; whatever parses must
// serialise to text that parses back to the same serialisation, and the
// parser's shortcut must agree with its states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "support/url.hpp"
#include "url_parts.hpp"

namespace {

void check_idempotent(const support::Url& url) {
    const auto again = support::parse_url(url.href());
    if (!again || again->href() != url.href() ||
        support::url_host(*again) != support::url_host(url)) {
        std::abort();
    }
    // The getters slice the serialisation; calling them must stay in bounds.
    (void)url.origin();
    (void)url.host();
    (void)url.pathname();
    (void)url.search();
    (void)url.hash();
    (void)url.username();
    (void)url.password();
}

void parse_and_check(std::string_view input, const support::Url* base) {
    const auto url = support::parse_url(input, base);
    // The shortcut for common starts must read every input as the states do.
    const auto by_states = support::url_detail::parse_url_by_states(input, base);
    if (url.has_value() != by_states.has_value() || (url && url->href() != by_states->href())) {
        std::abort();
    }
    if (url) {
        check_idempotent(*url);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const auto bases = [] {
        struct Bases {
            std::optional<support::Url> http, file, opaque, non_special;
        } b{support::parse_url("https://user:pw@example.com:8443/a/b/c?q#f"),
            support::parse_url("file:///C:/dir/file"), support::parse_url("sc:opaque"),
            support::parse_url("sc://h/p/q?x#y")};
        return b;
    }();
    parse_and_check(input, nullptr);
    parse_and_check(input, &*bases.http);
    parse_and_check(input, &*bases.file);
    parse_and_check(input, &*bases.opaque);
    parse_and_check(input, &*bases.non_special);
    return 0;
}
