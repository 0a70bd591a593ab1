#include "plugins/table_plugin.hpp"

#include <exception>

namespace vitrine::detail {

std::string unsupported_text(std::string_view plugin, std::string_view command) {
    return "plugin:" + std::string(plugin) + "|" + std::string(command) + " is not supported";
}

void TablePlugin::handle(std::string_view command, Invocation invocation) {
    auto it = commands_.find(command);
    if (it == commands_.end()) {
        invocation.reject(unsupported_text(name_, command));
        return;
    }
    try {
        invocation.answer(it->second(invocation));
    } catch (const std::exception& e) {
        invocation.reject("plugin:" + name_ + "|" + std::string(command) + " failed: " + e.what());
    }
}
}  // namespace vitrine::detail
