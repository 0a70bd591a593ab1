#pragma once

#include "support/expected.hpp"
#include "vitrine/context.hpp"

namespace orvan::config {

inline constexpr std::string_view kProductName = "Orvan-scada";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kIdentifier = "io.orvan.desktop.scada";

// The configuration record: the values this application sets, framework
// defaults for the rest.
vitrine::AppConfig app_config();

// Package information; fails when the version text is not a semantic version.
support::Expected<vitrine::PackageInfo> package_info(std::string_view version_text = kVersion);

// The window icon: 16 x 16 RGBA pixels, the first image of icon.ico.
vitrine::Icon default_window_icon();

}  // namespace orvan::config
