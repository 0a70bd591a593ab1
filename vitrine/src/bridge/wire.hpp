#pragma once

#include <cstddef>

// What the web process extension and the UI process say to each other. Kept
// free of engine headers, so both sides and the tests share one definition.
namespace vitrine::detail::wire {

// Extension -> web view: the main frame's document calls a command.
// Parameters: (document URL as the engine knows it, command, byte body?, body).
inline constexpr const char* kInvokeMessage = "vitrine.invoke";
inline constexpr const char* kInvokeParameters = "(ssbay)";

// Web view -> extension, the reply to one invoke: the encoded answer text.
inline constexpr const char* kAnswerMessage = "vitrine.answer";

// Bounds on what one call may carry. The largest legitimate call, an
// installer piece, is a few MiB of base64; nothing a page sends is nested
// anywhere near this deep.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxNestingDepth = 128;

}  // namespace vitrine::detail::wire
