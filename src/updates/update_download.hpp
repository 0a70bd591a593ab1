#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "support/expected.hpp"
#include "updates/update_fd.hpp"
#include "updates/update_folder.hpp"
#include "updates/update_progress.hpp"
#include "updates/update_slot.hpp"

namespace orvan {

// Creates the file for a new installer in the private folder `directory`
// (made when missing) and makes it the slot's pending download, replacing
// any earlier one (whose file is left alone). A leftover of the same name is
// removed first and the file is made afresh, readable by the user only.
// Answers the file's path.
support::Expected<std::filesystem::path> begin_download(UpdateSlot& slot, std::string_view filename,
                                                        std::uint64_t total,
                                                        const std::filesystem::path& directory);

// Decodes one base64 piece and appends it to the pending file; answers the
// progress after it. A bad piece is refused before the slot is looked at.
support::Expected<UpdateProgress> append_piece(UpdateSlot& slot, std::string_view data);

// A whole download, held open: what is checked and started is this file,
// whatever happens to its name later.
struct CompleteDownload {
    PendingDownload download;
    PrivateFolder folder;
    UpdateFd file;
};

// The pending download once its file holds exactly what was received and,
// when a total was announced, that total.
support::Expected<CompleteDownload> complete_download(UpdateSlot& slot);

}  // namespace orvan
