#pragma once

#include "orvan/config/asset_store.hpp"
#include "vitrine/context.hpp"

namespace orvan::config {

// Assembles everything the framework needs to start the application. A
// version or a capability pattern that does not compile cannot be recovered
// from: the message goes to standard error and the process aborts. Runs the
// pattern compilation on the caller's thread; the program entry gives it a
// thread with a large stack.
vitrine::Context build_app_context(EmbeddedAssets assets = embedded_assets());

}  // namespace orvan::config
