#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "vitrine/context.hpp"

namespace vitrine::detail {

// Serves the embedded assets under the framework's own scheme on `context`.
// The store must outlive the context.
void register_asset_scheme(WebKitWebContext* context, std::shared_ptr<const AssetStore> assets);

}  // namespace vitrine::detail
