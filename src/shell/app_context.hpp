#pragma once

#include "vitrine/context.hpp"

namespace orvan {

// The compiled-in application context, built on a thread of its own with an
// 8 MiB stack (the tables are large) while the caller waits. Fatal when that
// thread cannot be started.
vitrine::Context build_context_on_large_stack();

}  // namespace orvan
