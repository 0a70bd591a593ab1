#pragma once

namespace orvan::shared_signin::testing {

// Locks and unlocks the session keyring's default collection the way the
// desktop would, over D-Bus, without any prompt: Lock is the Secret
// Service's own call; the unlock uses the test keyring's password through
// gnome-keyring's master-password call. Each returns false on failure.
bool lock_default_collection();
bool unlock_default_collection();
// Whether the default collection reports itself locked.
bool default_collection_locked();

// The process id of the daemon that owns the Secret Service name; 0 when
// none does.
int secret_service_pid();

// Stops the Secret Service's daemon for a scope (SIGSTOP, then SIGCONT), so
// that it receives calls and answers none: a hung keyring.
class FrozenKeyring {
  public:
    FrozenKeyring();
    ~FrozenKeyring();
    FrozenKeyring(const FrozenKeyring&) = delete;
    FrozenKeyring& operator=(const FrozenKeyring&) = delete;
    bool frozen() const { return pid_ > 0; }

  private:
    int pid_;
};

// Unlocks again when the scope ends, so that a failing test never leaves
// the next one a locked keyring.
class LockedKeyring {
  public:
    LockedKeyring();
    ~LockedKeyring() { unlock_default_collection(); }
    LockedKeyring(const LockedKeyring&) = delete;
    LockedKeyring& operator=(const LockedKeyring&) = delete;
    bool locked() const { return locked_; }

  private:
    bool locked_;
};

}  // namespace orvan::shared_signin::testing
