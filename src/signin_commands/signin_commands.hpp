#pragma once

namespace vitrine {
class Invocation;
}

namespace orvan {

// The page's shared sign-in commands. `signin_state_command` runs on the event
// loop; the other four run as tasks and do their network and vault work on
// the runtime's pool for blocking work. Each answers exactly once.

// {"signed_in": bool}: whether this machine holds a valid shared session.
void signin_state_command(vitrine::Invocation& call);
// Shares the session behind the page's access token ("access").
void signin_mint_command(vitrine::Invocation& call);
// Adopts the shared session behind a one-time ticket ("ticket").
void signin_share_command(vitrine::Invocation& call);
// Signs this machine out everywhere; any admitted caller.
void signin_forget_command(vitrine::Invocation& call);
// Signs out everywhere, then clears the caller's browsing data and sends it to
// the built-in start address.
void signin_forget_here_command(vitrine::Invocation& call);

}  // namespace orvan
