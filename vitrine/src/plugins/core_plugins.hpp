#pragma once

#include <memory>
#include <vector>

#include "core/plugin.hpp"

namespace vitrine::detail {

class AppCore;

// The framework's plugins, in the order they are registered.
std::vector<std::unique_ptr<Plugin>> core_plugins(AppCore& app);

std::unique_ptr<Plugin> path_plugin();
std::unique_ptr<Plugin> event_plugin(AppCore& app);
std::unique_ptr<Plugin> window_plugin();
std::unique_ptr<Plugin> webview_plugin();
std::unique_ptr<Plugin> app_plugin();
std::unique_ptr<Plugin> resources_plugin();
std::unique_ptr<Plugin> image_plugin();
std::unique_ptr<Plugin> menu_plugin();

}  // namespace vitrine::detail
