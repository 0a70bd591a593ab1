#pragma once

namespace orvan {

// The program: the one-shot sign-in modes, or the desktop application until
// its event loop ends. Never returns.
[[noreturn]] void main_entry(int argc, char** argv);

}  // namespace orvan
