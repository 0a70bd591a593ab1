/*
 * Takes an installer from an empty file through its decoded pieces to an open file of checked
 * length. The state kept between calls is the slot's pending download, which is touched only under
 * slot.lock. begin_download has to come first, since the other two fail without a pending
 * download. The received count follows completed writes, and complete_download later compares it
 * with the file's real size.
 */
#include "updates/update_download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <mutex>
#include <system_error>
#include <vector>

#include "support/fd_io.hpp"
#include "updates/update_base64.hpp"
#include "updates/update_name.hpp"
#include "vitrine/process.hpp"

namespace orvan {
namespace {

namespace fs = std::filesystem;

support::Unexpected<std::string> os_error(int error_number) {
    return support::unexpected(vitrine::process::os_error_text(error_number));
}

// The file is made anew rather than truncated: whatever stood under its name
// (a leftover, a link) goes, and the new file is the user's alone.
support::Expected<void> create_fresh_file(const PrivateFolder& folder, const std::string& name) {
    // Unlinking a link removes the link and not its target. ENOENT only means that nothing stood
    // in the way.
    if (::unlinkat(folder.fd.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
        return os_error(errno);
    }
    // With O_EXCL the open fails if something took the name again after the unlink, even a
    // dangling link. The descriptor is not kept: append_to_file opens the path anew for each
    // piece.
    const UpdateFd file(::openat(folder.fd.get(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 S_IRUSR | S_IWUSR));
    if (!file) {
        return os_error(errno);
    }
    return {};
}

// Writes all of `bytes` to the end of the existing file at `path`.
support::Expected<void> append_to_file(const fs::path& path,
                                       const std::vector<std::uint8_t>& bytes) {
    // There is no O_CREAT, so a file that vanished since begin_download is an error and is not
    // silently begun again in the middle. O_NONBLOCK keeps the open from waiting should a FIFO
    // stand under the name.
    const UpdateFd file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        return os_error(errno);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!support::write_all(file.get(), text)) {
        return os_error(errno);
    }
    return {};
}

// The pending file, opened without following a link, when it is a regular
// file of exactly `received` bytes.
support::Expected<UpdateFd> open_whole_file(const PrivateFolder& folder,
                                            const PendingDownload& download) {
    const std::string name = download.path.filename().string();
    UpdateFd file(
        ::openat(folder.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    // A piece whose write failed half way was never counted, so its stray bytes make the size
    // differ from `received` here. An empty file is refused even when `received` is 0 as well.
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size == 0 || static_cast<std::uint64_t>(status.st_size) != download.received) {
        return support::unexpected("incomplete download");
    }
    return file;
}

}  // namespace

support::Expected<fs::path> begin_download(UpdateSlot& slot, std::string_view filename,
                                           std::uint64_t total, const fs::path& directory) {
    auto name = sanitize_installer_name(filename);
    if (!name) {
        return support::unexpected(std::move(name).error());
    }
    // The kind is judged on the cleaned name, the one the file will really have, and before
    // anything on disk is touched.
    if (!is_known_installer_kind(*name)) {
        return support::unexpected("unsupported installer kind");
    }
    auto folder = open_private_folder(directory);
    if (!folder) {
        return support::unexpected(std::move(folder).error());
    }
    if (auto created = create_fresh_file(*folder, *name); !created) {
        return support::unexpected(std::move(created).error());
    }
    fs::path path = directory / *name;
    // Taken only once the file exists, so a failure above leaves the slot's earlier entry as it
    // was.
    const std::lock_guard guard(slot.lock);
    slot.pending = PendingDownload{path, total, 0};
    return path;
}

support::Expected<UpdateProgress> append_piece(UpdateSlot& slot, std::string_view data) {
    // Decoding needs no shared state, so it is done before the lock is taken.
    const auto bytes = decode_base64_piece(data);
    if (!bytes) {
        return support::unexpected(bytes.error());
    }
    UpdateProgress progress;
    {
        // Held across the write as well, so that simultaneous pieces cannot mix and the count
        // stays in step with the file. Pieces land in the order in which they get the lock.
        const std::lock_guard guard(slot.lock);
        if (!slot.pending) {
            return support::unexpected("no download in progress");
        }
        if (auto appended = append_to_file(slot.pending->path, *bytes); !appended) {
            return support::unexpected(std::move(appended).error());
        }
        // Added only after the whole piece is written: pieces of 300 and 200 bytes make it 300,
        // then 500.
        slot.pending->received += bytes->size();
        progress.received = slot.pending->received;
        progress.total = slot.pending->total;
    }
    progress.percent = progress_percent(progress.received, progress.total);
    return progress;
}

support::Expected<CompleteDownload> complete_download(UpdateSlot& slot) {
    CompleteDownload whole;
    {
        const std::lock_guard guard(slot.lock);
        if (!slot.pending) {
            return support::unexpected("no download in progress");
        }
        // A copy, so the file checks below run without the lock. The slot keeps its entry, and a
        // failed install can be tried again.
        whole.download = *slot.pending;
    }
    // Unlike in begin_download, a missing folder is not created: a new one could not hold the
    // download.
    auto folder = open_private_folder(whole.download.path.parent_path(), WhenMissing::Fail);
    if (!folder) {
        return support::unexpected(folder.error() == kFolderNotPrivate ? kFolderNotPrivate
                                                                       : "incomplete download");
    }
    whole.folder = std::move(*folder);
    auto file = open_whole_file(whole.folder, whole.download);
    if (!file) {
        return support::unexpected(std::move(file).error());
    }
    whole.file = std::move(*file);
    // A total of 0 means that none was announced. With a total of 1000 and 900 bytes received, a
    // 900-byte file passes open_whole_file and fails here.
    if (whole.download.total != 0 && whole.download.total != whole.download.received) {
        return support::unexpected("size mismatch");
    }
    return whole;
}

}  // namespace orvan
