// The basic URL parser: a state machine over the cleaned input, one byte at a
// time (or one run of bytes that a state treats alike). Non-ASCII bytes only
// ever get copied or percent-encoded, so walking bytes instead of code points
// gives the same result for valid UTF-8.
//
// The parser writes the serialisation as it goes, in the order of its parts:
// the parts a relative reference takes from its base are copied from the
// base's serialisation, and a part the standard replaces later (a base's
// query, a path's last segment, "." and ".." segments) is cut off the end.
#include <cstddef>

#include "host.hpp"
#include "input.hpp"
#include "percent_encode.hpp"
#include "support/text/ascii.hpp"
#include "url_parts.hpp"

namespace support {
namespace {

using url_detail::UrlRecord;

constexpr int kEof = -1;

// The state machine reads ints so that kEof is no byte; it is no letter or
// digit either.
bool is_ascii_alpha(int c) {
    return c != kEof && text::is_ascii_alpha(static_cast<char>(c));
}
bool is_ascii_digit(int c) {
    return c != kEof && text::is_ascii_digit(static_cast<char>(c));
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) {
        return false;
    }
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (text::to_ascii_lower(a[i]) != text::to_ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool is_single_dot_segment(std::string_view s) {
    if (s.empty() || s.size() > 3) {
        return false;
    }
    return s == "." || equals_ignoring_ascii_case(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
    if (s.size() < 2 || s.size() > 6) {
        return false;
    }
    return s == ".." || equals_ignoring_ascii_case(s, ".%2e") ||
           equals_ignoring_ascii_case(s, "%2e.") || equals_ignoring_ascii_case(s, "%2e%2e");
}

// "." and ".." in any spelling start with '.' or '%' and are at most six
// bytes long; everything else is ruled out on that alone.
bool might_be_dot_segment(std::string_view s) {
    return !s.empty() && s.size() <= 6 && (s[0] == '.' || s[0] == '%');
}

using url_detail::ByteSet;
using url_detail::RunTable;

// The runs of bytes the path, query and fragment states copy or encode in
// one go, and the bytes that end them.
constexpr RunTable kSpecialPathRun{url_detail::kPathSet, "/\\?#"};
constexpr RunTable kPathRun{url_detail::kPathSet, "/?#"};
constexpr RunTable kOpaquePathRun{url_detail::kC0ControlSet, "?# "};
constexpr RunTable kSpecialQueryRun{url_detail::kSpecialQuerySet, "#"};
constexpr RunTable kQueryRun{url_detail::kQuerySet, "#"};
constexpr RunTable kFragmentRun{url_detail::kFragmentSet, ""};

// The bytes of a scheme, and those that end the runs the authority and host
// states pass over.
constexpr ByteSet kSchemeBytes{"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-."};
constexpr ByteSet kNotInScheme = kSchemeBytes.inverse();
constexpr ByteSet kSpecialAuthorityEnd{"@/\\?#"};
constexpr ByteSet kAuthorityEnd{"@/?#"};
constexpr ByteSet kSpecialHostEnd{":[]/\\?#"};
constexpr ByteSet kHostEnd{":[]/?#"};
constexpr ByteSet kFileHostEnd{"/\\?#"};
constexpr ByteSet kCommonHostEnd = kSpecialAuthorityEnd.with(":[]");
constexpr ByteSet kNotDigits = ByteSet("0123456789").inverse();

enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

class Parser {
  public:
    Parser(std::string_view input, const Url* base, bool shortcuts)
        : input_(input),
          base_(base != nullptr ? &UrlBuilder::record_of(*base) : nullptr),
          shortcuts_(shortcuts) {
        url_.href.reserve(input.size() + (base_ != nullptr ? base_->href.size() : 0) + 8);
    }

    std::optional<Url> run() {
        const auto size = static_cast<std::ptrdiff_t>(input_.size());
        for (pointer_ = shortcuts_ && took_common_authority() ? pointer_ : 0;; ++pointer_) {
            const int c =
                pointer_ < size && pointer_ >= 0
                    ? static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)])
                    : kEof;
            if (!step(c)) {
                return std::nullopt;
            }
            if (pointer_ >= size) {
                break;
            }
        }
        keep_path_from_reading_as_host();
        return UrlBuilder::from_record(std::move(url_));
    }

  private:
    static constexpr std::uint32_t kAbsent = UrlRecord::kAbsent;

    // Most addresses start "scheme://host[:port]" with a special scheme
    // other than file, and no userinfo: that start is read here in one go,
    // as the states from the scheme to the host would read it, and the
    // states take over at the path. Anything else (or a host or port the
    // states would judge) is left to them from the first byte, so this
    // decides nothing on its own.
    bool took_common_authority() {
        const std::size_t colon = kNotInScheme.find_first_in(input_, 0);
        if (colon == 0 || colon + 3 > input_.size() || input_[colon] != ':' ||
            !is_ascii_alpha(static_cast<unsigned char>(input_[0])) || input_[colon + 1] != '/' ||
            input_[colon + 2] != '/') {
            return false;
        }
        const std::size_t start = colon + 3;
        if (start == input_.size() || input_[start] == '/' || input_[start] == '\\') {
            return false;
        }
        // The host ends at the first of these; a bracket is only allowed
        // as a whole "[...]" host.
        std::size_t host_end = kCommonHostEnd.find_first_in(input_, start);
        if (host_end < input_.size() && input_[host_end] == '[') {
            const std::size_t close = input_.find(']', start);
            if (host_end != start || close == std::string_view::npos ||
                kSpecialAuthorityEnd.find_first_in(input_, start) < close ||
                input_.find('[', start + 1) < close) {
                return false;
            }
            host_end = close + 1;
        }
        std::size_t end = host_end;
        if (end < input_.size() && input_[end] == ':') {
            end = kNotDigits.find_first_in(input_, end + 1);
        }
        if (host_end == start || end - host_end > 6 ||
            (end < input_.size() && !kSpecialAuthorityEnd.contains(byte(end))) ||
            (end < input_.size() && input_[end] == '@')) {
            return false;
        }
        out().resize(colon + 1);
        for (std::size_t i = 0; i < colon; ++i) {
            out()[i] = text::to_ascii_lower(input_[i]);
        }
        out()[colon] = ':';
        end_scheme();
        if (!url_.special || is_file_) {
            start_over();
            return false;
        }
        out() += "//";
        start_parts_here();
        std::string_view digits =
            end > host_end ? input_.substr(host_end + 1, end - host_end - 1) : std::string_view();
        unsigned port = 0;
        for (char digit : digits) {
            port = port * 10 + static_cast<unsigned>(digit - '0');
        }
        if (port > 65535 || !set_host(input_.substr(start, host_end - start))) {
            start_over();
            return false;
        }
        if (!digits.empty() && static_cast<int>(port) != default_port_) {
            while (digits.size() > 1 && digits[0] == '0') {
                digits.remove_prefix(1);
            }
            url_.port = static_cast<int>(port);
            out().push_back(':');
            out() += digits;
            url_.path_start = written();
        }
        state_ = State::PathStart;
        pointer_ = static_cast<std::ptrdiff_t>(end);
        return true;
    }
    unsigned char byte(std::size_t at) const { return static_cast<unsigned char>(input_[at]); }
    // Back to an empty record, keeping the room reserved for it.
    void start_over() {
        std::string room = std::move(url_.href);
        room.clear();
        url_ = UrlRecord();
        url_.href = std::move(room);
    }

    std::string& out() { return url_.href; }
    std::uint32_t written() const { return static_cast<std::uint32_t>(url_.href.size()); }
    std::size_t here() const { return static_cast<std::size_t>(pointer_); }

    // What follows the current byte.
    std::string_view remaining() const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() ? input_.substr(next) : std::string_view();
    }
    // The input from the current byte on.
    std::string_view rest() const {
        return here() < input_.size() ? input_.substr(here()) : std::string_view();
    }
    // The input from `start` up to the current byte.
    std::string_view taken_since(std::size_t start) const {
        return input_.substr(start, here() - start);
    }
    bool remaining_starts_with(char c) const {
        const std::string_view r = remaining();
        return !r.empty() && r[0] == c;
    }
    bool is_path_separator(int c) const { return c == '/' || (url_.special && c == '\\'); }
    bool ends_authority(int c) const {
        return c == kEof || c == '/' || c == '?' || c == '#' || (url_.special && c == '\\');
    }

    std::string_view written_path() const {
        const std::uint32_t end = url_.query_start != kAbsent      ? url_.query_start
                                  : url_.fragment_start != kAbsent ? url_.fragment_start
                                                                   : written();
        return std::string_view(url_.href).substr(url_.path_start, end - url_.path_start);
    }

    // Every part after the scheme starts here for now, empty.
    void start_parts_here() {
        url_.username_start = url_.username_end = url_.password_end = written();
        url_.host_start = url_.host_end = url_.path_start = written();
    }
    // Everything written so far is the scheme and its ':'.
    void end_scheme() {
        url_.scheme_end = written() - 1;
        start_parts_here();
        const auto facts =
            url_detail::scheme_facts(std::string_view(url_.href).substr(0, url_.scheme_end));
        url_.special = facts.special;
        is_file_ = facts.file;
        default_port_ = facts.default_port;
    }
    void take_base_scheme() {
        out().assign(base_->href, 0, base_->scheme_end + 1);
        end_scheme();
    }

    // The "//" before an authority; the authority's text starts at `start`.
    void enter_authority(std::size_t start) {
        out() += "//";
        start_parts_here();
        buffer_start_ = start;
        state_ = State::Authority;
    }

    void start_query(State next = State::Query) {
        if (url_.query_start != kAbsent) {
            out().resize(url_.query_start);
        }
        url_.query_start = written();
        out().push_back('?');
        state_ = next;
    }
    void drop_query() {
        if (url_.query_start != kAbsent) {
            out().resize(url_.query_start);
            url_.query_start = kAbsent;
        }
    }
    void start_fragment() {
        url_.fragment_start = written();
        out().push_back('#');
        state_ = State::Fragment;
    }

    // The base's authority, after its scheme.
    void copy_base_authority() {
        if (base_->host_kind == HostKind::None) {
            return;
        }
        out().append(base_->href, written(), base_->path_start - written());
        url_.username_start = base_->username_start;
        url_.username_end = base_->username_end;
        url_.password_end = base_->password_end;
        url_.host_start = base_->host_start;
        url_.host_end = base_->host_end;
        url_.path_start = base_->path_start;
        url_.port = base_->port;
        url_.host_kind = base_->host_kind;
    }
    // Just the base's host, after the "file://" written so far.
    void copy_base_host() {
        out().append(base_->href, base_->host_start, base_->host_end - base_->host_start);
        url_.host_end = url_.path_start = written();
        url_.host_kind = base_->host_kind;
    }
    std::string_view base_path() const {
        const std::size_t end = base_->query_start != kAbsent      ? base_->query_start
                                : base_->fragment_start != kAbsent ? base_->fragment_start
                                                                   : base_->href.size();
        return std::string_view(base_->href).substr(base_->path_start, end - base_->path_start);
    }
    void copy_base_path() { out() += base_path(); }
    void copy_base_query() {
        if (base_->query_start == kAbsent) {
            return;
        }
        const std::uint32_t end =
            base_->fragment_start != kAbsent ? base_->fragment_start : base_->href.size();
        url_.query_start = written();
        out().append(base_->href, base_->query_start, end - base_->query_start);
    }

    void shorten_path() {
        const std::string_view path = written_path();
        if (is_file_ && path.size() == 3 && path[0] == '/' &&
            is_normalized_windows_drive_letter(path.substr(1))) {
            return;
        }
        const std::size_t last = path.rfind('/');
        if (last != std::string_view::npos) {
            out().resize(url_.path_start + last);
        }
    }

    // Without a host, a path starting with an empty segment would read back
    // as "//host"; "/." in front keeps it a path.
    void keep_path_from_reading_as_host() {
        if (url_.host_kind != HostKind::None || url_.opaque_path) {
            return;
        }
        const std::string_view path = written_path();
        if (path.size() < 2 || path[0] != '/' || path[1] != '/') {
            return;
        }
        out().insert(url_.path_start, "/.");
        url_.path_start += 2;
        if (url_.query_start != kAbsent) {
            url_.query_start += 2;
        }
        if (url_.fragment_start != kAbsent) {
            url_.fragment_start += 2;
        }
    }

    // Consumes the run of bytes from the current one up to the first byte in
    // `stops` (or the end); the loop's increment lands on that byte.
    std::string_view take_run(const ByteSet& stops) {
        return take_until(stops.find_first_in(input_, here()));
    }
    std::string_view take_until(std::size_t end) {
        const std::string_view run = input_.substr(here(), end - here());
        pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        return run;
    }
    // Writes the run of bytes from the current one on as `table` says.
    void write_run(const RunTable& table) {
        const std::size_t taken = url_detail::append_encoded_run(out(), rest(), table);
        pointer_ += static_cast<std::ptrdiff_t>(taken) - 1;
    }

    // Writes the host parsed from `text`.
    bool set_host(std::string_view text) {
        const auto kind = url_detail::parse_host(text, !url_.special, out());
        if (!kind) {
            return false;
        }
        url_.host_kind = *kind;
        url_.host_end = url_.path_start = written();
        return true;
    }

    bool step(int c) {
        switch (state_) {
            case State::SchemeStart:
                return scheme_start(c);
            case State::Scheme:
                return scheme(c);
            case State::NoScheme:
                return no_scheme(c);
            case State::SpecialRelativeOrAuthority:
                return special_relative_or_authority(c);
            case State::PathOrAuthority:
                return path_or_authority(c);
            case State::Relative:
                return relative(c);
            case State::RelativeSlash:
                return relative_slash(c);
            case State::SpecialAuthoritySlashes:
                return special_authority_slashes(c);
            case State::SpecialAuthorityIgnoreSlashes:
                return special_authority_ignore_slashes(c);
            case State::Authority:
                return authority(c);
            case State::Host:
                return host(c);
            case State::Port:
                return port(c);
            case State::File:
                return file(c);
            case State::FileSlash:
                return file_slash(c);
            case State::FileHost:
                return file_host(c);
            case State::PathStart:
                return path_start(c);
            case State::Path:
                return path(c);
            case State::OpaquePath:
                return opaque_path(c);
            case State::Query:
                return query(c);
            case State::Fragment:
                return fragment(c);
        }
        return false;
    }

    bool scheme_start(int c) {
        if (is_ascii_alpha(c)) {
            out().push_back(text::to_ascii_lower(static_cast<char>(c)));
            state_ = State::Scheme;
        } else {
            state_ = State::NoScheme;
            --pointer_;
        }
        return true;
    }

    bool scheme(int c) {
        if (c != kEof && kSchemeBytes.contains(static_cast<unsigned char>(c))) {
            const std::size_t start = written();
            out() += take_run(kNotInScheme);
            for (std::size_t k = start; k < out().size(); ++k) {
                out()[k] = text::to_ascii_lower(out()[k]);
            }
            return true;
        }
        if (c != ':') {
            // Not a scheme after all: start over, reading the input as relative.
            out().clear();
            state_ = State::NoScheme;
            pointer_ = -1;
            return true;
        }
        out().push_back(':');
        end_scheme();
        if (is_file_) {
            state_ = State::File;
        } else if (url_.special && base_ != nullptr &&
                   std::string_view(base_->href).substr(0, base_->scheme_end + 1) == url_.href) {
            state_ = State::SpecialRelativeOrAuthority;
        } else if (url_.special) {
            state_ = State::SpecialAuthoritySlashes;
        } else if (remaining_starts_with('/')) {
            state_ = State::PathOrAuthority;
            ++pointer_;
        } else {
            url_.opaque_path = true;
            state_ = State::OpaquePath;
        }
        return true;
    }

    bool base_is_file() const {
        return base_ != nullptr && std::string_view(base_->href).substr(0, 5) == "file:";
    }

    bool no_scheme(int c) {
        if (base_ == nullptr || (base_->opaque_path && c != '#')) {
            return false;
        }
        if (base_->opaque_path) {
            url_ = *base_;
            if (url_.fragment_start != kAbsent) {
                out().resize(url_.fragment_start);
                url_.fragment_start = kAbsent;
            }
            end_scheme_facts_only();
            start_fragment();
        } else if (!base_is_file()) {
            state_ = State::Relative;
            --pointer_;
        } else {
            state_ = State::File;
            --pointer_;
        }
        return true;
    }

    // The scheme facts of a record copied whole.
    void end_scheme_facts_only() {
        const auto facts =
            url_detail::scheme_facts(std::string_view(url_.href).substr(0, url_.scheme_end));
        is_file_ = facts.file;
        default_port_ = facts.default_port;
    }

    bool special_relative_or_authority(int c) {
        if (c == '/' && remaining_starts_with('/')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
            ++pointer_;
        } else {
            state_ = State::Relative;
            --pointer_;
        }
        return true;
    }

    bool path_or_authority(int c) {
        if (c == '/') {
            enter_authority(here() + 1);
        } else {
            state_ = State::Path;
            --pointer_;
        }
        return true;
    }

    bool relative(int c) {
        take_base_scheme();
        if (is_path_separator(c)) {
            state_ = State::RelativeSlash;
            return true;
        }
        copy_base_authority();
        copy_base_path();
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            copy_base_query();
            start_fragment();
        } else if (c != kEof) {
            shorten_path();
            state_ = State::Path;
            --pointer_;
        } else {
            copy_base_query();
        }
        return true;
    }

    bool relative_slash(int c) {
        if (url_.special && (c == '/' || c == '\\')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
            enter_authority(here() + 1);
        } else {
            copy_base_authority();
            state_ = State::Path;
            --pointer_;
        }
        return true;
    }

    bool special_authority_slashes(int c) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with('/')) {
            ++pointer_;
        } else {
            --pointer_;
        }
        return true;
    }

    bool special_authority_ignore_slashes(int c) {
        if (c != '/' && c != '\\') {
            enter_authority(here());
            --pointer_;
        }
        return true;
    }

    // Userinfo is written as it is found: the username, then at the first
    // ':' the password. A ':' with no password after it, and an '@' after
    // empty userinfo, are taken back when the authority ends.
    void append_userinfo(std::string_view text) {
        for (char ch : text) {
            if (ch == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                url_.username_end = written();
                out().push_back(':');
                continue;
            }
            url_detail::append_encoded(out(), static_cast<unsigned char>(ch),
                                       url_detail::kUserinfoSet);
        }
    }
    void finish_userinfo() {
        if (!password_token_seen_) {
            url_.username_end = written();
        } else if (written() == url_.username_end + 1) {
            out().pop_back();  // the ':' of an empty password
        }
        url_.password_end = written();
        if (url_.password_end > url_.username_start) {
            out().push_back('@');
        }
        url_.host_start = url_.host_end = url_.path_start = written();
    }

    bool authority(int c) {
        if (c == '@') {
            if (at_sign_seen_) {
                append_userinfo("%40");
            }
            at_sign_seen_ = true;
            append_userinfo(taken_since(buffer_start_));
            buffer_start_ = here() + 1;
        } else if (ends_authority(c)) {
            if (at_sign_seen_ && here() == buffer_start_) {
                return false;
            }
            finish_userinfo();
            // The host state reads the text after the last '@' again.
            pointer_ = static_cast<std::ptrdiff_t>(buffer_start_) - 1;
            state_ = State::Host;
        } else {
            take_run(url_.special ? kSpecialAuthorityEnd : kAuthorityEnd);
        }
        return true;
    }

    bool host(int c) {
        if (c == ':' && !inside_brackets_) {
            if (here() == buffer_start_ || !set_host(taken_since(buffer_start_))) {
                return false;
            }
            buffer_start_ = here() + 1;
            state_ = State::Port;
        } else if (ends_authority(c)) {
            if (url_.special && here() == buffer_start_) {
                return false;
            }
            if (!set_host(taken_since(buffer_start_))) {
                return false;
            }
            --pointer_;
            state_ = State::PathStart;
        } else if (c == '[' || c == ']') {
            inside_brackets_ = c == '[';
        } else if (c != ':') {  // a ':' inside brackets is part of an IPv6 address
            take_run(url_.special ? kSpecialHostEnd : kHostEnd);
        }
        return true;
    }

    bool port(int c) {
        if (is_ascii_digit(c)) {
            return true;
        }
        if (!ends_authority(c)) {
            return false;
        }
        const std::string_view digits = taken_since(buffer_start_);
        if (!digits.empty()) {
            long value = 0;
            for (char digit : digits) {
                value = value * 10 + (digit - '0');
                if (value > 65535) {
                    return false;
                }
            }
            if (value != default_port_) {
                url_.port = static_cast<int>(value);
                out().push_back(':');
                out() += std::to_string(value);
                url_.path_start = written();
            }
        }
        state_ = State::PathStart;
        --pointer_;
        return true;
    }

    bool file(int c) {
        out() = "file:";
        end_scheme();
        out() += "//";
        start_parts_here();
        url_.host_kind = HostKind::Empty;
        if (c == '/' || c == '\\') {
            state_ = State::FileSlash;
            return true;
        }
        if (!base_is_file()) {
            state_ = State::Path;
            --pointer_;
            return true;
        }
        copy_base_host();
        if (c == '?') {
            copy_base_path();
            start_query();
        } else if (c == '#') {
            copy_base_path();
            copy_base_query();
            start_fragment();
        } else if (c != kEof) {
            if (!starts_with_windows_drive_letter(rest())) {
                copy_base_path();
                shorten_path();
            }
            state_ = State::Path;
            --pointer_;
        } else {
            copy_base_path();
            copy_base_query();
        }
        return true;
    }

    bool file_slash(int c) {
        if (c == '/' || c == '\\') {
            buffer_start_ = here() + 1;
            state_ = State::FileHost;
            return true;
        }
        if (base_is_file()) {
            copy_base_host();
            const std::string_view path = base_path();
            if (!starts_with_windows_drive_letter(rest()) && path.size() >= 3 &&
                is_normalized_windows_drive_letter(path.substr(1, 2)) &&
                (path.size() == 3 || path[3] == '/')) {
                out().append(path.substr(0, 3));
            }
        }
        state_ = State::Path;
        --pointer_;
        return true;
    }

    bool file_host(int c) {
        if (c != kEof && !kFileHostEnd.contains(static_cast<unsigned char>(c))) {
            take_run(kFileHostEnd);
            return true;
        }
        const std::string_view text = taken_since(buffer_start_);
        --pointer_;
        if (is_windows_drive_letter(text)) {
            // The "host" was a drive letter: the path state reads it again.
            pointer_ = static_cast<std::ptrdiff_t>(buffer_start_) - 1;
            state_ = State::Path;
            return true;
        }
        state_ = State::PathStart;
        if (text.empty()) {
            return true;
        }
        if (!set_host(text)) {
            return false;
        }
        if (std::string_view(url_.href).substr(url_.host_start) == "localhost") {
            out().resize(url_.host_start);
            url_.host_kind = HostKind::Empty;
            url_.host_end = url_.path_start = written();
        }
        return true;
    }

    bool path_start(int c) {
        if (url_.special) {
            state_ = State::Path;
            if (c != '/' && c != '\\') {
                --pointer_;
            }
        } else if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            state_ = State::Path;
            if (c != '/') {
                --pointer_;
            }
        }
        return true;
    }

    // Path segments are written straight into the path; a finished segment
    // that turns out to be "." or ".." is taken back out. One call goes on
    // from segment to segment, reading each byte that ends one itself, until
    // the path ends.
    bool path(int c) {
        while (true) {
            if (!segment_open_) {
                out().push_back('/');
                segment_start_ = written();
                segment_open_ = true;
            }
            const bool slash = is_path_separator(c);
            if (!(slash || c == kEof || c == '?' || c == '#')) {
                write_run(url_.special ? kSpecialPathRun : kPathRun);
                c = next_byte();
                continue;
            }
            segment_open_ = false;
            end_segment(slash);
            if (c == '?') {
                start_query();
                return true;
            }
            if (c == '#') {
                start_fragment();
                return true;
            }
            if (!slash) {
                return true;
            }
            c = next_byte();
        }
    }
    // Moves on to the next byte and reads it; kEof past the end.
    int next_byte() {
        ++pointer_;
        return here() < input_.size() ? static_cast<unsigned char>(input_[here()]) : kEof;
    }
    void end_segment(bool slash) {
        const std::string_view segment = std::string_view(url_.href).substr(segment_start_);
        if (might_be_dot_segment(segment)) {
            if (is_double_dot_segment(segment)) {
                out().resize(segment_start_ - 1);
                shorten_path();
                if (!slash) {
                    out().push_back('/');
                }
                return;
            }
            if (is_single_dot_segment(segment)) {
                out().resize(segment_start_ - (slash ? 1 : 0));
                return;
            }
        }
        if (is_file_ && segment_start_ == url_.path_start + 1 && is_windows_drive_letter(segment)) {
            out()[segment_start_ + 1] = ':';
        }
    }

    bool opaque_path(int c) {
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c == ' ') {
            // A space right before the query or fragment is encoded, so that
            // the path never ends in a bare space.
            if (remaining_starts_with('?') || remaining_starts_with('#')) {
                out() += "%20";
            } else {
                out().push_back(' ');
            }
        } else if (c != kEof) {
            write_run(kOpaquePathRun);
        }
        return true;
    }

    // The query, and the fragment after it, each in one go.
    bool query(int c) {
        if (c != '#' && c != kEof) {
            write_run(url_.special ? kSpecialQueryRun : kQueryRun);
            c = next_byte();
        }
        if (c == '#') {
            start_fragment();
            return fragment(next_byte());
        }
        return true;
    }

    bool fragment(int c) {
        if (c != kEof) {
            write_run(kFragmentRun);
            next_byte();
        }
        return true;
    }

    std::string_view input_;
    const UrlRecord* base_;
    bool shortcuts_;
    UrlRecord url_;
    State state_ = State::SchemeStart;
    // Where the text the current state collects (userinfo, host, port, file
    // host) starts in the input; it runs up to the current byte.
    std::size_t buffer_start_ = 0;
    std::ptrdiff_t pointer_ = 0;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    bool is_file_ = false;
    int default_port_ = -1;
    bool segment_open_ = false;
    std::uint32_t segment_start_ = 0;
};

}  // namespace

std::optional<Url> parse_url(std::string_view input, const Url* base) {
    if (input.size() > 0x3fffffff) {
        return std::nullopt;
    }
    const url_detail::CleanInput clean(input);
    return Parser(clean.text(), base, true).run();
}

std::optional<Url> url_detail::parse_url_by_states(std::string_view input, const Url* base) {
    if (input.size() > 0x3fffffff) {
        return std::nullopt;
    }
    const url_detail::CleanInput clean(input);
    return Parser(clean.text(), base, false).run();
}

}  // namespace support
