/*
 * Answers the three page commands that create, fill and start an installer download. They share
 * one UpdateSlot: begin sets its pending download, chunk appends to it, and install checks and
 * starts the result, so they have to come in that order. Each handler returns right after its
 * first reject, so a call gets one answer.
 */
#include "updates/update_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "support/build_settings.hpp"
#include "updates/update_download.hpp"
#include "updates/update_folder.hpp"
#include "updates/update_handover.hpp"
#include "updates/update_launch.hpp"
#include "updates/update_progress.hpp"
#include "updates/update_signature.hpp"
#include "updates/update_slot.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {
namespace {

namespace arg = vitrine::arg;

struct BeginArgs {
    UpdateSlot* slot;
    std::string filename;
    std::optional<std::uint64_t> total;
};

// A piece is up to a few MiB of text: it is read where the bridge put it.
struct ChunkArgs {
    UpdateSlot* slot;
    // Borrowed rather than copied, so it must not be kept beyond the command that received it.
    std::string_view data;
};

}  // namespace

void update_begin_command(vitrine::Invocation& call) {
    // The readers stand in the order of the fields of BeginArgs: slot, filename, total.
    const auto args = call.read_args<BeginArgs>(
        arg::state<UpdateSlot>(), arg::required_text("filename"), arg::optional_u64("total"));
    if (!args) {
        call.reject(args.error());
        return;
    }
    const auto directory = update_directory();
    if (!directory) {
        call.reject(kNoPrivatePlace);
        return;
    }
    // An absent total becomes 0, which makes complete_download skip its comparison with the
    // announced size.
    const auto path =
        begin_download(*args->slot, args->filename, args->total.value_or(0), *directory);
    if (!path) {
        call.reject(path.error());
        return;
    }
    call.resolve(path->string());
}

void update_chunk_command(vitrine::Invocation& call) {
    const auto args =
        call.read_args<ChunkArgs>(arg::state<UpdateSlot>(), arg::required_text_view("data"));
    if (!args) {
        call.reject(args.error());
        return;
    }
    const auto progress = append_piece(*args->slot, args->data);
    if (!progress) {
        call.reject(progress.error());
        return;
    }
    emit_update_progress(call.app(), *progress);
    call.resolve(progress->received);
}

void update_install_command(vitrine::Invocation& call) {
    const auto slot = call.state<UpdateSlot>();
    if (!slot) {
        call.reject(slot.error());
        return;
    }
    const auto whole = complete_download(**slot);
    if (!whole) {
        call.reject(whole.error());
        return;
    }
    // The open file is what is checked, moved out of the page's reach and
    // started: its name is never looked up again in between.
    const auto verified =
        verify_installer_signature(whole->file.get(), whole->download.path.filename().string(),
                                   support::build_settings::installer_signer_key());
    // Up to here the file has only been read, so a refused signature means it is neither handed
    // over nor started.
    if (!verified) {
        call.reject(verified.error());
        return;
    }
    const auto handed = hand_over_installer(*whole);
    if (!handed) {
        call.reject(handed.error());
        return;
    }
    const auto started = start_installer(installer_launch_command(handed->path));
    if (!started) {
        // This is the one failure that comes after a successful handover, so it alone has
        // something to take back before the error is answered.
        take_back_installer(*whole, *handed);
        call.reject(started.error());
        return;
    }
    // Reached only when the installer has started; every failure above leaves the shell running.
    start_exit_thread(call.app());
    call.resolve(handed->path.string());
}

}  // namespace orvan
