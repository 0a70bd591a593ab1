#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// What a URL's host is, after the host parser has normalised it.
enum class HostKind : std::uint8_t {
    None,    // no host at all ("mailto:x")
    Empty,   // an empty host ("file:///x")
    Domain,  // an ASCII domain, lower-cased and IDNA-processed
    Ipv4,    // serialised as four decimal numbers
    Ipv6,    // serialised compressed, in brackets
    Opaque,  // a non-special URL's host, percent-encoded as given
};

namespace url_detail {

// A URL's serialisation and where its parts lie in it. The parser writes
// straight into one of these, so a parsed URL costs one string.
//
// href = scheme ":" ["//" [username [":" password] "@"] host [":" port]]
//        ["/."] path ["?" query] ["#" fragment]
struct UrlRecord {
    static constexpr std::uint32_t kAbsent = 0xffffffffu;

    std::string href;
    std::uint32_t scheme_end = 0;      // index of the ':' after the scheme
    std::uint32_t username_start = 0;  // equal to username_end when empty
    std::uint32_t username_end = 0;
    std::uint32_t password_end = 0;  // past the password; == username_end when none
    std::uint32_t host_start = 0;
    std::uint32_t host_end = 0;
    std::uint32_t path_start = 0;
    std::uint32_t query_start = kAbsent;     // index of '?'
    std::uint32_t fragment_start = kAbsent;  // index of '#'
    std::int32_t port = -1;                  // never the scheme's default
    HostKind host_kind = HostKind::None;
    bool special = false;
    bool opaque_path = false;
};

}  // namespace url_detail

// A parsed URL, held as its serialisation plus the offsets of its parts, so
// that copying one is one string copy and the getters are slices.
class Url {
  public:
    // The getters of the browser URL API, with their punctuation: protocol()
    // ends in ':', search() starts with '?' and hash() with '#' unless empty.
    std::string href() const { return r_.href; }
    std::string origin() const;
    std::string protocol() const { return r_.href.substr(0, r_.scheme_end + 1); }
    std::string username() const;
    std::string password() const;
    std::string host() const;
    std::string hostname() const;
    std::string port() const;
    std::string pathname() const;
    std::string search() const;
    std::string hash() const;

    // Views into the serialisation, valid while the Url lives.
    const std::string& serialized() const { return r_.href; }
    std::string_view scheme() const { return std::string_view(r_.href).substr(0, r_.scheme_end); }
    std::string_view host_view() const;
    std::string_view path_view() const;
    // The query and fragment without their '?' and '#'; empty when absent.
    std::string_view query_view() const;
    std::string_view fragment_view() const;

    bool is_special() const { return r_.special; }
    bool has_host() const { return r_.host_kind != HostKind::None; }
    HostKind host_kind() const { return r_.host_kind; }
    bool has_opaque_path() const { return r_.opaque_path; }
    bool has_credentials() const { return r_.username_end > r_.username_start || has_password(); }
    bool has_query() const { return r_.query_start != kAbsent; }
    bool has_fragment() const { return r_.fragment_start != kAbsent; }
    // The port written in the URL (never the scheme's default); nullopt when none.
    std::optional<std::uint16_t> port_number() const;

    friend bool operator==(const Url& a, const Url& b) { return a.r_.href == b.r_.href; }

  private:
    friend class UrlBuilder;
    static constexpr std::uint32_t kAbsent = url_detail::UrlRecord::kAbsent;

    bool has_password() const { return r_.password_end > r_.username_end; }

    url_detail::UrlRecord r_;
};

// Parses `input` by the WHATWG URL Standard's basic URL parser, against `base`
// when given. nullopt when the input is not a valid URL (with that base).
// Input that is not valid UTF-8 has its bad sequences replaced by U+FFFD.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

// The serialised host ("example.com", "1.2.3.4", "[::1]"); "" when none.
std::string url_host(const Url& url);

}  // namespace support
