/*
 * Connects the page's speech commands to the engine: arguments are decoded, the work is done, and
 * the call is then resolved or rejected. Availability comes from a cache while speaking and
 * stopping probe afresh, so the answers can differ if the engine appears or disappears while the
 * process runs.
 */
#include "speech/speech_commands.hpp"

#include "speech/speech_arguments.hpp"
#include "speech/speech_engine.hpp"
#include "speech/speech_text.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {
namespace {

// The process-wide answer of tts_available: the first look is kept for the
// life of the process. Only the event-loop thread touches it.
TtsEngineCache& process_engine_cache() {
    static TtsEngineCache cache;
    return cache;
}

support::Expected<SpeakRequest> decode_speak_request(const vitrine::Invocation& call) {
    namespace arg = vitrine::arg;
    return call.read_args<SpeakRequest>(arg::required_text("text"), arg::optional_text("lang"),
                                        arg::optional_f32("rate"));
}

}  // namespace

support::Expected<void> speak(const SpeakRequest& request) {
    // This test comes first, so even blank text fails when there is no engine.
    if (!find_tts_engine()) {
        return support::unexpected("no tts backend");
    }
    const std::string_view cut = first_scalars(request.text, kSpeechTextMax);
    // Only the cut text is tested, so words after a long blank start do not count. Blank text
    // succeeds and leaves any current speech running.
    if (is_blank_text(cut)) {
        return {};
    }
    // The cancel is waited for before the new speech starts, so that it cannot silence the new
    // text.
    cancel_speech();
    return start_speech(speak_command_line(cut, request.lang, request.rate));
}

void stop_speaking() {
    if (find_tts_engine()) {
        cancel_speech();
    }
}

void tts_available_command(vitrine::Invocation& call) {
    call.resolve(process_engine_cache().available());
}

void tts_speak_command(vitrine::Invocation& call) {
    const support::Expected<SpeakRequest> request = decode_speak_request(call);
    if (!request) {
        call.reject(request.error());
        return;
    }
    const support::Expected<void> spoken = speak(*request);
    if (!spoken) {
        call.reject(spoken.error());
        return;
    }
    call.resolve(nullptr);
}

void tts_stop_command(vitrine::Invocation& call) {
    stop_speaking();
    call.resolve(nullptr);
}

}  // namespace orvan
