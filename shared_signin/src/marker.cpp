#include "shared_signin/marker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <string>

#include "shared_signin/directory.hpp"
#include "shared_signin/record.hpp"
#include "support/fd_io.hpp"
#include "support/text/utf8.hpp"
#include "support/text/white_space.hpp"

namespace orvan::shared_signin {
namespace {

constexpr std::size_t kMarkerReadLimit = 4096;  // a marker is a number and a line feed
// The next marker is written here in full, then renamed over the marker, so
// that no reader and no later writer ever sees it empty or half written.
// Writers hold the device lock, so one name serves them all, and a writer
// killed half-way leaves at most this one file, which the next one replaces.
constexpr char kSignedOutAtNext[] = "signed-out-at.next";

// Non-blocking, so that a FIFO or device planted at the name cannot hang
// the reader; anything but a regular file is an unusable marker.
std::optional<std::string> read_marker_text(int dir_fd) {
    const int fd =
        ::openat(dir_fd, kSignedOutAtName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || text.size() > kMarkerReadLimit) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::int64_t read_marker_at(int dir_fd);

// Writes `text` to the side file, makes it durable, then renames it over the
// marker: the marker is the old value or the new one, never anything else.
// On any failure (a full disk, say) the side file goes and the old marker
// stays as it was.
bool replace_marker(int dir_fd, const std::string& text) {
    ::unlinkat(dir_fd, kSignedOutAtNext, 0);
    const int fd = ::openat(dir_fd, kSignedOutAtNext,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = support::write_all(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed ||
        ::renameat(dir_fd, kSignedOutAtNext, dir_fd, kSignedOutAtName) != 0) {
        ::unlinkat(dir_fd, kSignedOutAtNext, 0);
        return false;
    }
    // The rename itself survives a power cut only once the directory is synced;
    // the new marker is in place either way, and readers already see it.
    (void)::fsync(dir_fd);
    return true;
}

}  // namespace

std::optional<std::int64_t> parse_signed_out_at(std::string_view text) {
    std::string_view number = support::text::trim_unicode_space(text);
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && number.front() == '-') {
            return std::nullopt;
        }
    }
    if (number.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

std::int64_t read_signed_out_at(const std::filesystem::path& dir) {
    const auto opened = open_private_dir(dir, false);
    if (!opened) {
        return 0;
    }
    return read_marker_at(opened->fd());
}

namespace {

std::int64_t read_marker_at(int dir_fd) {
    const auto text = read_marker_text(dir_fd);
    if (!text || !support::text::is_valid_utf8(*text)) {
        return 0;
    }
    return parse_signed_out_at(*text).value_or(0);
}

}  // namespace

bool write_signed_out_at(const std::filesystem::path& dir) {
    const auto opened = open_private_dir(dir, true);
    if (!opened) {
        return false;
    }
    const auto stored = static_cast<std::uint64_t>(read_marker_at(opened->fd()));
    // Wraps at the largest value on purpose: the clock then wins.
    const auto next = static_cast<std::int64_t>(stored + 1);
    const std::int64_t value = std::max(now_millis(), next);
    return replace_marker(opened->fd(), std::to_string(value) + "\n");
}

}  // namespace orvan::shared_signin
