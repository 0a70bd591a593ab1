#pragma once

namespace vitrine {
class Invocation;
}

namespace orvan {

// The application's one command handler. True when the name is one of the
// shell's commands: it has then been answered, or its task has started and
// will answer. False for any other name, leaving the answer to the
// framework ("not found").
bool app_invoke_handler(vitrine::Invocation call);

}  // namespace orvan
