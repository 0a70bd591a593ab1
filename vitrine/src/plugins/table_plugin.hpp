#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "plugins/plugin.hpp"

namespace vitrine::detail {

// A command answers with a JSON value or an error text.
using PluginCommand = std::function<support::Expected<nlohmann::json>(const Invocation&)>;

// A plugin made of named commands; any other command of the plugin answers
// that it is not supported.
class TablePlugin : public Plugin {
  public:
    TablePlugin(std::string name, std::map<std::string, PluginCommand, std::less<>> commands)
        : name_(std::move(name)), commands_(std::move(commands)) {}

    std::string_view name() const override { return name_; }
    void handle(std::string_view command, Invocation invocation) override;

  private:
    std::string name_;
    std::map<std::string, PluginCommand, std::less<>> commands_;
};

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
