#pragma once

#include <sys/types.h>

namespace vitrine::process_detail {

// Collects the exit status of one child of ours in the background, so that a
// child nobody waits for does not stay a zombie. Waits for that pid only:
// other children's statuses stay for their own waiters.
void reap_in_background(pid_t pid);

}  // namespace vitrine::process_detail
