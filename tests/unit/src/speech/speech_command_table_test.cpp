/*
 * Checks that the shared command table leads each speech command name to its own function and runs
 * it on the event loop.
 */
#include <gtest/gtest.h>

#include "shell/command_table.hpp"
#include "speech/speech_commands.hpp"

namespace orvan {
namespace {

TEST(SpeechCommandTable, SpeechCommandsRunOnTheEventLoop) {
    const struct {
        const char* name;
        CommandBody body;
    } expected[] = {
        {"tts_available", tts_available_command},
        {"tts_speak", tts_speak_command},
        {"tts_stop", tts_stop_command},
    };
    for (const auto& e : expected) {
        const CommandEntry* entry = find_command(e.name);
        // Stops the test here, because the entry is dereferenced next.
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->runs_on, RunsOn::EventLoop) << e.name;
        EXPECT_EQ(entry->body, e.body) << e.name;
    }
    // Lookup is exact, so a change of case or a trailing space finds nothing.
    EXPECT_EQ(find_command("TTS_SPEAK"), nullptr);
    EXPECT_EQ(find_command("tts_speak "), nullptr);
}

}  // namespace
}  // namespace orvan
