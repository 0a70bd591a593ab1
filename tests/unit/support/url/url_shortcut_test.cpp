// The parser reads the common "scheme://host[:port]" start in one go; the
// states must read every such start, and every near miss, the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/url.hpp"
#include "url_parts.hpp"

namespace {

std::optional<std::string> href_of(const std::optional<support::Url>& url) {
    return url ? std::optional<std::string>(url->href()) : std::nullopt;
}

TEST(UrlShortcut, ReadsEveryStartAsTheStatesDo) {
    const char* const inputs[] = {
        // Scheme spellings and the schemes the shortcut leaves alone.
        "HTTPS://Ex.com:0443/", "Http://h", "ws://h:443", "wss://h:443", "FTP://h:21", "file://x/",
        "javascript://h/x", "h1+x://a/b", "web+x://h/./.", "https:h", "1http://h/",
        // Slashes and what may follow the host.
        "http:///x", "http:/\\x", "http://\\h/", "http://h\\x/", "http://h", "http://h?",
        "http://h#", "http://h/?#", "http://a\\b",
        // Userinfo, which the states read.
        "http://a@b/", "http://u:p@h:1/", "http://h:1@x/", "http://@h/",
        // Ports.
        "http://a:/", "http://h:0/", "http://h:00000/", "http://h:000080/", "https://h:65535#f",
        "http://h:65536/", "http://h:99999/", "https://h:1:2/", "http://h:8x/", "http://h:+1/",
        // Hosts: brackets, numbers, percent-encoding, international.
        "http://[::1]:80/", "http://[1:2::3]:00080?x", "http://[::1]x/", "http://[::1/",
        "https://[::1]]:1/", "https://[[::1]/", "ws://a]b/", "http://a[b]/", "http://[::1/]",
        "http://1.2.3.4:65536/", "http://0x7f.1/", "http://a.b.c.256/", "http://01.1.1.1/",
        "https://%41.com/", "http://ex%2Ecom/", "https://xn--nxasmq6b.com/",
        "https://b\xC3\xBC"
        "cher.example/",
        "https://EXAMPLE.com.:8080", "http://ex ample/", "http://h%00/"};
    const char* const bases[] = {nullptr, "https://b.example/x/y?q#f", "file:///C:/d/e",
                                 "sc:opaque", "sc://h/p?q"};
    for (const char* base_text : bases) {
        std::optional<support::Url> base;
        if (base_text != nullptr) {
            base = support::parse_url(base_text);
            ASSERT_TRUE(base) << base_text;
        }
        const support::Url* b = base ? &*base : nullptr;
        for (const char* input : inputs) {
            EXPECT_EQ(href_of(support::parse_url(input, b)),
                      href_of(support::url_detail::parse_url_by_states(input, b)))
                << input << " against " << (base_text != nullptr ? base_text : "no base");
        }
    }
}

}  // namespace
