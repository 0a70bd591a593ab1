#pragma once

#include <optional>
#include <string>

#include "support/expected.hpp"

namespace vitrine {
class Invocation;
}

namespace orvan {

// What the page asked to be spoken.
struct SpeakRequest {
    std::string text;
    std::optional<std::string> lang;
    std::optional<float> rate;  // 1.0 (normal speed) when not given
};

// tts_available: whether a speech engine exists, as first found.
void tts_available_command(vitrine::Invocation& call);

// tts_speak: cancels what is being said and speaks the page's text.
void tts_speak_command(vitrine::Invocation& call);

// tts_stop: cancels what is being said.
void tts_stop_command(vitrine::Invocation& call);

// The work of tts_speak and tts_stop once the arguments are decoded. The
// engine is looked for again on every call.
support::Expected<void> speak(const SpeakRequest& request);
void stop_speaking();

}  // namespace orvan
