#pragma once

#include <string_view>

#include "vitrine/acl/manifest.hpp"

namespace vitrine::acl {

// The framework's manifests: "core", whose default set gathers the plugins'
// default sets, and one "core:<plugin>" manifest for each built-in plugin
// (app, event, image, menu, path, resources, tray, webview, window).
// Inserted into `into`; an existing key is replaced.
void add_framework_manifests(ManifestMap& into);

// The command of the app plugin that reports the framework's version.
inline constexpr std::string_view kFrameworkVersionCommand = "vitrine_version";

}  // namespace vitrine::acl
