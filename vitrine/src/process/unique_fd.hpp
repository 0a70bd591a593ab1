#pragma once

#include "support/unique_fd.hpp"

namespace vitrine::process_detail {

using UniqueFd = support::UniqueFd;

}  // namespace vitrine::process_detail
