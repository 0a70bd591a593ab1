#pragma once

#include <string_view>

namespace orvan::shared_signin {

// Makes the one-shot modes' line writes report their failures: a closed
// standard output or error is held by a descriptor that refuses writes (so
// that no file the mode opens later takes its number and receives the
// line), and a reader that went away fails the write instead of killing the
// process.
void prepare_cli_streams();

// Writes `line` and a line feed to `fd` whole; false when any of it could
// not be written (a full disk, a closed stream, a reader gone).
bool write_cli_line(int fd, std::string_view line);

}  // namespace orvan::shared_signin
