#include "shell/command_table.hpp"

#include <array>

#include "shell/readiness_commands.hpp"
#include "signin_commands/signin_commands.hpp"
#include "speech/speech_commands.hpp"
#include "updates/update_commands.hpp"
#include "window_commands/window_commands.hpp"

namespace orvan {
namespace {

constexpr std::array kCommands{
    CommandEntry{"tts_available", RunsOn::EventLoop, tts_available_command},
    CommandEntry{"tts_speak", RunsOn::EventLoop, tts_speak_command},
    CommandEntry{"tts_stop", RunsOn::EventLoop, tts_stop_command},
    CommandEntry{"orvan_app_ready", RunsOn::EventLoop, app_ready_command},
    CommandEntry{"orvan_gate_open", RunsOn::EventLoop, gate_command},
    CommandEntry{"orvan_gate_show", RunsOn::EventLoop, gate_command},
    CommandEntry{"orvan_window_ctl", RunsOn::Task, window_ctl_command},
    CommandEntry{"orvan_open_window", RunsOn::Task, open_window_command},
    CommandEntry{"orvan_open_app_window", RunsOn::EventLoop, open_app_window_command},
    CommandEntry{"orvan_update_begin", RunsOn::EventLoop, update_begin_command},
    CommandEntry{"orvan_update_chunk", RunsOn::EventLoop, update_chunk_command},
    CommandEntry{"orvan_update_install", RunsOn::EventLoop, update_install_command},
    CommandEntry{"orvan_signin_state", RunsOn::EventLoop, signin_state_command},
    CommandEntry{"orvan_signin_mint", RunsOn::Task, signin_mint_command},
    CommandEntry{"orvan_signin_share", RunsOn::Task, signin_share_command},
    CommandEntry{"orvan_signin_forget", RunsOn::Task, signin_forget_command},
    CommandEntry{"orvan_signin_forget_here", RunsOn::Task, signin_forget_here_command},
};

}  // namespace

std::span<const CommandEntry> command_table() {
    return kCommands;
}

const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace orvan
