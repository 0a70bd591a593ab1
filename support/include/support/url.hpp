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

// A parsed URL, held as its serialisation plus the offsets of its parts, so
// that copying one is one string copy and the getters are slices.
class Url {
  public:
    // The getters of the browser URL API, with their punctuation: protocol()
    // ends in ':', search() starts with '?' and hash() with '#' unless empty.
    std::string href() const { return href_; }
    std::string origin() const;
    std::string protocol() const { return href_.substr(0, scheme_end_ + 1); }
    std::string username() const;
    std::string password() const;
    std::string host() const;
    std::string hostname() const;
    std::string port() const;
    std::string pathname() const;
    std::string search() const;
    std::string hash() const;

    // Views into the serialisation, valid while the Url lives.
    const std::string& serialized() const { return href_; }
    std::string_view scheme() const { return std::string_view(href_).substr(0, scheme_end_); }
    std::string_view host_view() const;
    std::string_view path_view() const;
    // The query and fragment without their '?' and '#'; empty when absent.
    std::string_view query_view() const;
    std::string_view fragment_view() const;

    bool is_special() const { return special_; }
    bool has_host() const { return host_kind_ != HostKind::None; }
    HostKind host_kind() const { return host_kind_; }
    bool has_opaque_path() const { return opaque_path_; }
    bool has_credentials() const { return username_end_ > username_start_ || has_password(); }
    bool has_query() const { return query_start_ != kAbsent; }
    bool has_fragment() const { return fragment_start_ != kAbsent; }
    // The port written in the URL (never the scheme's default); nullopt when none.
    std::optional<std::uint16_t> port_number() const;

    friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

  private:
    friend class UrlBuilder;
    static constexpr std::uint32_t kAbsent = 0xffffffffu;

    bool has_password() const { return password_end_ > username_end_; }

    // href_ = scheme ":" ["//" [username [":" password] "@"] host [":" port]]
    //         ["/."] path ["?" query] ["#" fragment]
    std::string href_;
    std::uint32_t scheme_end_ = 0;      // index of the ':' after the scheme
    std::uint32_t username_start_ = 0;  // equal to username_end_ when empty
    std::uint32_t username_end_ = 0;
    std::uint32_t password_end_ = 0;  // past the password; == username_end_ when none
    std::uint32_t host_start_ = 0;
    std::uint32_t host_end_ = 0;
    std::uint32_t path_start_ = 0;
    std::uint32_t query_start_ = kAbsent;     // index of '?'
    std::uint32_t fragment_start_ = kAbsent;  // index of '#'
    std::int32_t port_ = -1;
    HostKind host_kind_ = HostKind::None;
    bool special_ = false;
    bool opaque_path_ = false;
};

// Parses `input` by the WHATWG URL Standard's basic URL parser, against `base`
// when given. nullopt when the input is not a valid URL (with that base).
// Input that is not valid UTF-8 has its bad sequences replaced by U+FFFD.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

// The serialised host ("example.com", "1.2.3.4", "[::1]"); "" when none.
std::string url_host(const Url& url);

}  // namespace support
