/*
 * Assembles the list of plugins and defines those that have no commands. Each call creates new
 * plugin objects and passes their ownership to the caller. The path, resources, image and menu
 * plugins are tables with an empty command map, so their names are registered although they handle
 * nothing.
 */
#include "plugins/core_plugins.hpp"

#include "plugins/table_plugin.hpp"

namespace vitrine::detail {

std::vector<std::unique_ptr<Plugin>> core_plugins(AppCore& app) {
    std::vector<std::unique_ptr<Plugin>> plugins;
    plugins.push_back(path_plugin());
    // Takes the core because its commands keep a reference to it, so the core must outlive this
    // plugin.
    plugins.push_back(event_plugin(app));
    plugins.push_back(window_plugin());
    plugins.push_back(webview_plugin());
    plugins.push_back(app_plugin());
    plugins.push_back(resources_plugin());
    plugins.push_back(image_plugin());
    plugins.push_back(menu_plugin());
    return plugins;
}

// Plugins whose commands this framework does not build: every call answers
// that the command is not supported.
std::unique_ptr<Plugin> path_plugin() {
    // The std::less<> comparator is part of the map's type and lets commands be found by
    // string_view without building a string.
    return std::make_unique<TablePlugin>("path",
                                         std::map<std::string, PluginCommand, std::less<>>{});
}
std::unique_ptr<Plugin> resources_plugin() {
    return std::make_unique<TablePlugin>("resources",
                                         std::map<std::string, PluginCommand, std::less<>>{});
}
std::unique_ptr<Plugin> image_plugin() {
    return std::make_unique<TablePlugin>("image",
                                         std::map<std::string, PluginCommand, std::less<>>{});
}
std::unique_ptr<Plugin> menu_plugin() {
    return std::make_unique<TablePlugin>("menu",
                                         std::map<std::string, PluginCommand, std::less<>>{});
}

}  // namespace vitrine::detail
