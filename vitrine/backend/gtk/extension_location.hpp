#pragma once

#include <filesystem>

#include "support/expected.hpp"

namespace vitrine::detail {

// The folder of the framework's web process extension for the running
// program: the build tree's when the program runs from the tree it was
// built in, otherwise the install tree's, found from the program's own
// place. Never a setting: a planted extension would run inside every page.
//
// An error when the extension is not there, or when the folder or the
// module could be changed by another user (WebKit loads every module in the
// folder).
support::Expected<std::filesystem::path> web_extension_directory();

}  // namespace vitrine::detail
