#pragma once

#include <span>
#include <string_view>

namespace vitrine {
class Invocation;
}

namespace orvan {

// Where a command's body runs. EventLoop: inside the handler, answering
// before it returns. Task: on the async runtime; the body answers when done.
enum class RunsOn { EventLoop, Task };

// A command body decodes its own arguments and answers the invocation
// exactly once (resolve or reject), on every path.
using CommandBody = void (*)(vitrine::Invocation& call);

struct CommandEntry {
    std::string_view name;
    RunsOn runs_on;
    CommandBody body;
};

// Every page command the shell answers. Adding a command is one entry here
// and its name in orvan::config::own_command_names(), the list the access
// table is built from (config/ sits below src/, so it cannot read this
// table); a command missing there is refused before it runs, and the
// command table's test names any entry missing on either side.
std::span<const CommandEntry> command_table();

// The entry whose name equals `name` byte for byte; nullptr when none.
const CommandEntry* find_command(std::string_view name);

}  // namespace orvan
