#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

namespace orvan {

// An installer being received in pieces.
struct PendingDownload {
    std::filesystem::path path;
    std::optional<std::uint64_t> total;  // as announced by the page, if at all
    std::uint64_t received = 0;
};

// The one pending download shared by the update commands, behind its lock.
// Registered empty as managed state when the application starts.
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
