#pragma once

#include <filesystem>

#include "support/expected.hpp"
#include "updates/update_download.hpp"
#include "updates/update_folder.hpp"

namespace orvan {

// The folder, inside the update folder, that holds installers once they
// passed their check: no update command ever writes there, so the page
// cannot change an installer between its check and its start.
inline constexpr const char* kCheckedFolderName = "checked";

// A checked installer in the checked folder, ready to start.
struct HandedOver {
    PrivateFolder checked;
    std::filesystem::path path;
};

// Moves the checked file of `whole` into the checked folder (replacing an
// earlier one of its name) after making sure the name still stands for the
// very file that was checked; an AppImage is made executable, by the user
// only. Answers the path to start.
support::Expected<HandedOver> hand_over_installer(const CompleteDownload& whole);

// Puts an installer that could not be started back where the page left it,
// unless something new stands there already.
void take_back_installer(const CompleteDownload& whole, const HandedOver& handed);

}  // namespace orvan
