#pragma once

namespace vitrine {
class Invocation;
}

namespace orvan {

// Resizes, frames, focuses, maximizes, fullscreens or closes the calling
// window, by the "op" argument. Runs as a task.
void window_ctl_command(vitrine::Invocation& call);

// Opens a panel window on the service's host, or brings the open window with
// the same label to the front. Runs as a task.
void open_window_command(vitrine::Invocation& call);

// Starts a second instance of the program on a panel address of the
// service's host. Runs on the event loop.
void open_app_window_command(vitrine::Invocation& call);

}  // namespace orvan
