/*
 * Runs the engine and its lookup as child processes. The lookup and the cancel wait for their
 * child to end, whereas speaking does not.
 */
#include "speech/speech_engine.hpp"

#include "speech/speech_arguments.hpp"
#include "vitrine/process.hpp"

namespace orvan {

using vitrine::process::Stdio;

std::optional<std::string_view> find_tts_engine() {
    vitrine::process::Spec which{{"which", std::string(kSpeechEngine)}};
    which.out = Stdio::Null;
    which.err = Stdio::Null;
    const auto ended = vitrine::process::run(which);
    // A failed launch, an abnormal end and a non-zero status all count as not installed.
    if (ended && ended->exited_normally && ended->status == 0) {
        return kSpeechEngine;
    }
    return std::nullopt;
}

void cancel_speech() {
    (void)vitrine::process::run(vitrine::process::Spec{cancel_command_line()});
}

support::Expected<void> start_speech(const std::vector<std::string>& argv) {
    vitrine::process::Spec speak{argv};
    speak.out = Stdio::Null;
    speak.err = Stdio::Null;
    auto child = vitrine::process::spawn(speak);
    if (!child) {
        return support::unexpected(std::move(child).error());
    }
    // Success therefore means only that the process started; a later failure of the engine is not
    // reported.
    child->detach();
    return {};
}

bool TtsEngineCache::available() {
    // A separate flag lets a negative answer be remembered too, instead of probing again.
    if (!probed_) {
        available_ = probe_().has_value();
        probed_ = true;
    }
    return available_;
}

}  // namespace orvan
