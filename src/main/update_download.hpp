#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "main/update_progress.hpp"
#include "main/update_slot.hpp"
#include "support/expected.hpp"

namespace orvan {

// Where installers are received: $TMPDIR (or /tmp), then "orvan-update".
std::filesystem::path update_directory();

// Creates (or empties) the file for a new installer in `directory` and makes
// it the slot's pending download, replacing any earlier one (whose file is
// left alone). Answers the file's path.
support::Expected<std::filesystem::path> begin_download(UpdateSlot& slot, std::string_view filename,
                                                        std::uint64_t total,
                                                        const std::filesystem::path& directory);

// Decodes one base64 piece and appends it to the pending file; answers the
// progress after it. A bad piece is refused before the slot is looked at.
support::Expected<UpdateProgress> append_piece(UpdateSlot& slot, std::string_view data);

// A copy of the pending download once its file holds exactly what was
// received and, when a total was announced, that total.
support::Expected<PendingDownload> complete_download(UpdateSlot& slot);

}  // namespace orvan
