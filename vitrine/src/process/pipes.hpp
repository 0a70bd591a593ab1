#pragma once

#include "support/expected.hpp"
#include "unique_fd.hpp"

namespace vitrine::process_detail {

struct Pipe {
    UniqueFd read_end, write_end;
};

// A pipe whose two ends are close-on-exec and above the standard descriptors,
// so that no other child inherits them and placing them on 0, 1 or 2 in the
// child always makes a fresh, inheritable copy. The error is the OS text.
support::Expected<Pipe> make_pipe();

}  // namespace vitrine::process_detail
