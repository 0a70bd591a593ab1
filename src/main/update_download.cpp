#include "main/update_download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <mutex>
#include <system_error>
#include <vector>

#include "main/update_base64.hpp"
#include "main/update_name.hpp"
#include "vitrine/process.hpp"

namespace orvan {
namespace {

namespace fs = std::filesystem;

// A file descriptor closed when it goes out of scope.
class FileHandle {
  public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

support::Expected<void> create_empty_file(const fs::path& path) {
    const FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        return support::unexpected(vitrine::process::os_error_text(errno));
    }
    return {};
}

// Writes all of `bytes` to the end of the existing file at `path`.
support::Expected<void> append_to_file(const fs::path& path,
                                       const std::vector<std::uint8_t>& bytes) {
    const FileHandle file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (file.get() < 0) {
        return support::unexpected(vitrine::process::os_error_text(errno));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return support::unexpected(vitrine::process::os_error_text(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

fs::path update_directory() {
    const char* tmpdir = std::getenv("TMPDIR");
    const fs::path base =
        (tmpdir != nullptr && *tmpdir != '\0') ? fs::path(tmpdir) : fs::path("/tmp");
    return base / "orvan-update";
}

support::Expected<fs::path> begin_download(UpdateSlot& slot, std::string_view filename,
                                           std::uint64_t total, const fs::path& directory) {
    auto name = sanitize_installer_name(filename);
    if (!name) {
        return support::unexpected(std::move(name).error());
    }
    if (!is_known_installer_kind(*name)) {
        return support::unexpected("unsupported installer kind");
    }
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        return support::unexpected(vitrine::process::os_error_text(error.value()));
    }
    fs::path path = directory / *name;
    if (auto created = create_empty_file(path); !created) {
        return support::unexpected(std::move(created).error());
    }
    const std::lock_guard guard(slot.lock);
    slot.pending = PendingDownload{path, total, 0};
    return path;
}

support::Expected<UpdateProgress> append_piece(UpdateSlot& slot, std::string_view data) {
    const auto bytes = decode_base64_piece(data);
    if (!bytes) {
        return support::unexpected(bytes.error());
    }
    UpdateProgress progress;
    {
        const std::lock_guard guard(slot.lock);
        if (!slot.pending) {
            return support::unexpected("no download in progress");
        }
        if (auto appended = append_to_file(slot.pending->path, *bytes); !appended) {
            return support::unexpected(std::move(appended).error());
        }
        slot.pending->received += bytes->size();
        progress.received = slot.pending->received;
        progress.total = slot.pending->total;
    }
    progress.percent = progress_percent(progress.received, progress.total);
    return progress;
}

support::Expected<PendingDownload> complete_download(UpdateSlot& slot) {
    PendingDownload download;
    {
        const std::lock_guard guard(slot.lock);
        if (!slot.pending) {
            return support::unexpected("no download in progress");
        }
        download = *slot.pending;
    }
    struct stat status {};
    if (::stat(download.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size == 0 || static_cast<std::uint64_t>(status.st_size) != download.received) {
        return support::unexpected("incomplete download");
    }
    if (download.total != 0 && download.total != download.received) {
        return support::unexpected("size mismatch");
    }
    return download;
}

}  // namespace orvan
