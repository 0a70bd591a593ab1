#pragma once

#include <string_view>

#include "vitrine/invocation.hpp"

namespace vitrine::detail {

// A framework plugin: answers the page commands "plugin:<name>|<command>".
// Called on the event-loop thread. The core routes to plugins by name and
// knows none of them; the assembly registers them.
class Plugin {
  public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;
    virtual void handle(std::string_view command, Invocation invocation) = 0;
};

}  // namespace vitrine::detail
