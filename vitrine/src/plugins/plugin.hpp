#pragma once

#include <string_view>

#include "vitrine/invocation.hpp"

namespace vitrine::detail {

// A framework plugin: answers the page commands "plugin:<name>|<command>".
// Called on the event-loop thread.
class Plugin {
  public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;
    virtual void handle(std::string_view command, Invocation invocation) = 0;
};

// "plugin:<name>|<command> is not supported": for a command of a known
// plugin that this framework does not build.
std::string unsupported_text(std::string_view plugin, std::string_view command);

}  // namespace vitrine::detail
