#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

namespace orvan {

// An installer being received in pieces.
struct PendingDownload {
    std::filesystem::path path;
    std::uint64_t total = 0;  // as announced by the page; 0 when unknown
    std::uint64_t received = 0;
};

// The one pending download shared by the update commands, behind its lock.
// Registered empty as managed state when the application starts.
//
// No holder of the lock can stop half-way through changing the slot: the
// holders only copy or replace the record and count bytes after a write that
// reports its own failure, so the lock never guards a half-updated slot.
struct UpdateSlot {
    UpdateSlot() = default;
    // Only an empty slot is ever handed over (at registration); the new slot
    // gets a lock of its own.
    UpdateSlot(UpdateSlot&& other) noexcept : pending(std::move(other.pending)) {}
    UpdateSlot& operator=(UpdateSlot&&) = delete;

    std::mutex lock;
    std::optional<PendingDownload> pending;
};

}  // namespace orvan
