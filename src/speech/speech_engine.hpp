#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/expected.hpp"

namespace orvan {

// Looks for the speech engine with `which`, waiting for it to end: the
// engine's program name when it is installed, nothing otherwise.
std::optional<std::string_view> find_tts_engine();

// Asks the engine to cancel what it is saying and waits for it; whether that
// worked does not matter to anyone.
void cancel_speech();

// Starts the engine with `argv` and lets it speak on its own. The error is
// the operating system's text when it cannot be started.
support::Expected<void> start_speech(const std::vector<std::string>& argv);

// Whether the engine was found, looked up once and then remembered for the
// life of the process. Used only on the event-loop thread.
class TtsEngineCache {
  public:
    using Probe = std::optional<std::string_view> (*)();

    explicit TtsEngineCache(Probe probe = find_tts_engine) : probe_(probe) {}

    bool available();

  private:
    Probe probe_;
    bool probed_ = false;
    bool available_ = false;
};

}  // namespace orvan
