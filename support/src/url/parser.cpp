// The basic URL parser: a state machine over the cleaned input, one byte at a
// time. Non-ASCII bytes only ever get copied or percent-encoded, so walking
// bytes instead of code points gives the same result for valid UTF-8.
#include <cstddef>

#include "host.hpp"
#include "input.hpp"
#include "percent_encode.hpp"
#include "url_parts.hpp"

namespace support {
namespace {

using url_detail::UrlParts;

constexpr int kEof = -1;

bool is_ascii_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(int c) {
    return c >= '0' && c <= '9';
}
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
           scheme == "ftp" || scheme == "file";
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
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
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
    Parser(std::string_view input, const Url* base) : input_(input), base_(base) {}

    std::optional<Url> run() {
        const auto size = static_cast<std::ptrdiff_t>(input_.size());
        for (pointer_ = 0;; ++pointer_) {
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
        return url_detail::build_url(url_);
    }

  private:
    // What follows the current byte.
    std::string_view remaining() const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() ? input_.substr(next) : std::string_view();
    }
    // The input from the current byte on.
    std::string_view rest() const {
        const auto here = static_cast<std::size_t>(pointer_);
        return here < input_.size() ? input_.substr(here) : std::string_view();
    }
    bool remaining_starts_with(char c) const {
        const std::string_view r = remaining();
        return !r.empty() && r[0] == c;
    }
    bool is_path_separator(int c) const { return c == '/' || (url_.special && c == '\\'); }
    bool ends_authority(int c) const {
        return c == kEof || c == '/' || c == '?' || c == '#' || (url_.special && c == '\\');
    }

    void start_query(State next = State::Query) {
        url_.has_query = true;
        url_.query.clear();
        state_ = next;
    }
    void start_fragment() {
        url_.has_fragment = true;
        url_.fragment.clear();
        state_ = State::Fragment;
    }

    void copy_base_authority() {
        url_.username = base_->username();
        url_.password = base_->password();
        url_.host_kind = base_->host_kind();
        url_.host.assign(base_->host_view());
        url_.port = base_->port_number() ? static_cast<int>(*base_->port_number()) : -1;
    }
    void copy_base_path_and_query() {
        url_.path.assign(base_->path_view());
        url_.has_query = base_->has_query();
        url_.query.assign(base_->query_view());
    }

    std::size_t path_segment_count() const {
        std::size_t count = 0;
        for (char c : url_.path) {
            count += c == '/';
        }
        return count;
    }
    std::string_view first_path_segment() const {
        const std::string_view path = url_.path;
        if (path.empty()) {
            return {};
        }
        return path.substr(1, path.find('/', 1) == std::string_view::npos ? std::string_view::npos
                                                                          : path.find('/', 1) - 1);
    }
    void shorten_path() {
        if (is_file_ && path_segment_count() == 1 &&
            is_normalized_windows_drive_letter(first_path_segment())) {
            return;
        }
        const std::size_t last = url_.path.rfind('/');
        if (last != std::string::npos) {
            url_.path.resize(last);
        }
    }

    void set_scheme_facts() {
        url_.special = is_special_scheme(url_.scheme);
        is_file_ = url_.scheme == "file";
        default_port_ = url_detail::default_port(url_.scheme);
    }

    // Where the run of bytes from the current one on ends: at the first byte
    // for which `stop` holds, or at the end of the input.
    template <class Stop>
    std::size_t run_end(Stop stop) const {
        std::size_t i = static_cast<std::size_t>(pointer_);
        while (i < input_.size() && !stop(static_cast<unsigned char>(input_[i]))) {
            ++i;
        }
        return i;
    }
    // Consumes the bytes before `end`; the loop's increment lands on `end`.
    std::string_view take_until(std::size_t end) {
        const std::string_view run = input_.substr(static_cast<std::size_t>(pointer_),
                                                   end - static_cast<std::size_t>(pointer_));
        pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        return run;
    }

    // Parses the buffered host text; the buffer is used up.
    bool set_host() {
        auto host = url_detail::parse_host(std::move(buffer_), !url_.special);
        buffer_.clear();
        if (!host) {
            return false;
        }
        url_.host_kind = host->kind;
        url_.host = std::move(host->serialized);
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
            buffer_.push_back(ascii_lower(static_cast<char>(c)));
            state_ = State::Scheme;
        } else {
            state_ = State::NoScheme;
            --pointer_;
        }
        return true;
    }

    bool scheme(int c) {
        const auto in_scheme = [](int b) {
            return is_ascii_alpha(b) || is_ascii_digit(b) || b == '+' || b == '-' || b == '.';
        };
        if (in_scheme(c)) {
            for (char b : take_until(run_end([&](int b) { return !in_scheme(b); }))) {
                buffer_.push_back(ascii_lower(b));
            }
            return true;
        }
        if (c != ':') {
            // Not a scheme after all: start over, reading the input as relative.
            buffer_.clear();
            state_ = State::NoScheme;
            pointer_ = -1;
            return true;
        }
        url_.scheme.swap(buffer_);
        buffer_.clear();
        set_scheme_facts();
        if (is_file_) {
            state_ = State::File;
        } else if (url_.special && base_ != nullptr && base_->scheme() == url_.scheme) {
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

    bool no_scheme(int c) {
        if (base_ == nullptr || (base_->has_opaque_path() && c != '#')) {
            return false;
        }
        if (base_->has_opaque_path()) {
            url_.scheme.assign(base_->scheme());
            set_scheme_facts();
            url_.opaque_path = true;
            copy_base_path_and_query();
            start_fragment();
        } else if (base_->scheme() != "file") {
            state_ = State::Relative;
            --pointer_;
        } else {
            state_ = State::File;
            --pointer_;
        }
        return true;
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
            state_ = State::Authority;
        } else {
            state_ = State::Path;
            --pointer_;
        }
        return true;
    }

    bool relative(int c) {
        url_.scheme.assign(base_->scheme());
        set_scheme_facts();
        if (is_path_separator(c)) {
            state_ = State::RelativeSlash;
            return true;
        }
        copy_base_authority();
        copy_base_path_and_query();
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            url_.has_query = false;
            url_.query.clear();
            shorten_path();
            state_ = State::Path;
            --pointer_;
        }
        return true;
    }

    bool relative_slash(int c) {
        if (url_.special && (c == '/' || c == '\\')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
            state_ = State::Authority;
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
            state_ = State::Authority;
            --pointer_;
        }
        return true;
    }

    void append_userinfo(std::string_view text) {
        for (char ch : text) {
            if (ch == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            url_detail::append_encoded(password_token_seen_ ? url_.password : url_.username,
                                       static_cast<unsigned char>(ch), url_detail::kUserinfoSet);
        }
    }

    bool authority(int c) {
        if (c == '@') {
            if (at_sign_seen_) {
                append_userinfo("%40");
            }
            at_sign_seen_ = true;
            append_userinfo(buffer_);
            buffer_.clear();
        } else if (ends_authority(c)) {
            if (at_sign_seen_ && buffer_.empty()) {
                return false;
            }
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::Host;
        } else {
            buffer_ += take_until(run_end([&](int b) { return b == '@' || ends_authority(b); }));
        }
        return true;
    }

    bool host(int c) {
        if (c == ':' && !inside_brackets_) {
            if (buffer_.empty() || !set_host()) {
                return false;
            }
            buffer_.clear();
            state_ = State::Port;
        } else if (ends_authority(c)) {
            --pointer_;
            if (url_.special && buffer_.empty()) {
                return false;
            }
            if (!set_host()) {
                return false;
            }
            buffer_.clear();
            state_ = State::PathStart;
        } else if (c == '[' || c == ']') {
            inside_brackets_ = c == '[';
            buffer_.push_back(static_cast<char>(c));
        } else if (c == ':') {
            buffer_.push_back(':');  // inside brackets: part of an IPv6 address
        } else {
            buffer_ += take_until(run_end(
                [&](int b) { return b == ':' || b == '[' || b == ']' || ends_authority(b); }));
        }
        return true;
    }

    bool port(int c) {
        if (is_ascii_digit(c)) {
            buffer_.push_back(static_cast<char>(c));
            return true;
        }
        if (!ends_authority(c)) {
            return false;
        }
        if (!buffer_.empty()) {
            long value = 0;
            for (char digit : buffer_) {
                value = value * 10 + (digit - '0');
                if (value > 65535) {
                    return false;
                }
            }
            url_.port = value == default_port_ ? -1 : static_cast<int>(value);
            buffer_.clear();
        }
        state_ = State::PathStart;
        --pointer_;
        return true;
    }

    bool file(int c) {
        url_.scheme = "file";
        set_scheme_facts();
        url_.host_kind = HostKind::Empty;
        url_.host.clear();
        if (c == '/' || c == '\\') {
            state_ = State::FileSlash;
            return true;
        }
        if (base_ == nullptr || base_->scheme() != "file") {
            state_ = State::Path;
            --pointer_;
            return true;
        }
        url_.host_kind = base_->host_kind();
        url_.host.assign(base_->host_view());
        copy_base_path_and_query();
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            url_.has_query = false;
            url_.query.clear();
            if (!starts_with_windows_drive_letter(rest())) {
                shorten_path();
            } else {
                url_.path.clear();
            }
            state_ = State::Path;
            --pointer_;
        }
        return true;
    }

    bool file_slash(int c) {
        if (c == '/' || c == '\\') {
            state_ = State::FileHost;
            return true;
        }
        if (base_ != nullptr && base_->scheme() == "file") {
            url_.host_kind = base_->host_kind();
            url_.host.assign(base_->host_view());
            const std::string_view base_path = base_->path_view();
            if (!starts_with_windows_drive_letter(rest()) && base_path.size() >= 3 &&
                is_normalized_windows_drive_letter(base_path.substr(1, 2)) &&
                (base_path.size() == 3 || base_path[3] == '/')) {
                url_.path.assign(base_path.substr(0, 3));
            }
        }
        state_ = State::Path;
        --pointer_;
        return true;
    }

    bool file_host(int c) {
        if (!(c == kEof || c == '/' || c == '\\' || c == '?' || c == '#')) {
            buffer_.push_back(static_cast<char>(c));
            return true;
        }
        --pointer_;
        if (is_windows_drive_letter(buffer_)) {
            // The "host" was a drive letter; the path state takes the buffer.
            state_ = State::Path;
        } else if (buffer_.empty()) {
            url_.host_kind = HostKind::Empty;
            url_.host.clear();
            state_ = State::PathStart;
        } else {
            if (!set_host()) {
                return false;
            }
            if (url_.host == "localhost") {
                url_.host_kind = HostKind::Empty;
                url_.host.clear();
            }
            buffer_.clear();
            state_ = State::PathStart;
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
    // that turns out to be "." or ".." is taken back out.
    bool path(int c) {
        if (!segment_open_) {
            url_.path.push_back('/');
            segment_start_ = url_.path.size();
            url_.path += buffer_;  // a drive letter left by the file host state
            buffer_.clear();
            segment_open_ = true;
        }
        const bool slash = is_path_separator(c);
        if (!(slash || c == kEof || c == '?' || c == '#')) {
            url_detail::append_encoded(url_.path, take_until(run_end([&](int b) {
                                           return is_path_separator(b) || b == '?' || b == '#';
                                       })),
                                       url_detail::kPathSet);
            return true;
        }
        segment_open_ = false;
        const std::string_view segment = std::string_view(url_.path).substr(segment_start_);
        if (is_double_dot_segment(segment)) {
            url_.path.resize(segment_start_ - 1);
            shorten_path();
            if (!slash) {
                url_.path.push_back('/');
            }
        } else if (is_single_dot_segment(segment)) {
            url_.path.resize(segment_start_ - (slash ? 1 : 0));
        } else if (is_file_ && segment_start_ == 1 && is_windows_drive_letter(segment)) {
            url_.path[2] = ':';
        }
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        }
        return true;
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
                url_.path += "%20";
            } else {
                url_.path.push_back(' ');
            }
        } else if (c != kEof) {
            url_detail::append_encoded(
                url_.path,
                take_until(run_end([](int b) { return b == '?' || b == '#' || b == ' '; })),
                url_detail::kC0ControlSet);
        }
        return true;
    }

    bool query(int c) {
        if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            url_detail::append_encoded(
                url_.query, take_until(run_end([](int b) { return b == '#'; })),
                url_.special ? url_detail::kSpecialQuerySet : url_detail::kQuerySet);
        }
        return true;
    }

    bool fragment(int c) {
        if (c != kEof) {
            url_detail::append_encoded(url_.fragment, take_until(input_.size()),
                                       url_detail::kFragmentSet);
        }
        return true;
    }

    std::string_view input_;
    const Url* base_;
    UrlParts url_;
    State state_ = State::SchemeStart;
    std::string buffer_;
    std::ptrdiff_t pointer_ = 0;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    bool is_file_ = false;
    int default_port_ = -1;
    bool segment_open_ = false;
    std::size_t segment_start_ = 0;
};

}  // namespace

std::optional<Url> parse_url(std::string_view input, const Url* base) {
    if (input.size() > 0x3fffffff) {
        return std::nullopt;
    }
    const url_detail::CleanInput clean(input);
    return Parser(clean.text(), base).run();
}

}  // namespace support
