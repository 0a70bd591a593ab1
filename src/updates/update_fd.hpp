#pragma once

#include "support/unique_fd.hpp"

namespace orvan {

// One file descriptor of the update files.
using UpdateFd = support::UniqueFd;

}  // namespace orvan
