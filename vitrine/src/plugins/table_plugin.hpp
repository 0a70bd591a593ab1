#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/plugin.hpp"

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

// "plugin:<name>|<command> is not supported": for a command of a known
// plugin that this framework does not build.
std::string unsupported_text(std::string_view plugin, std::string_view command);

}  // namespace vitrine::detail
