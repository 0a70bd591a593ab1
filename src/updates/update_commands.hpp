#pragma once

namespace vitrine {
class Invocation;
}

namespace orvan {

// orvan_update_begin: creates the empty file for a new installer and makes it
// the pending download; answers its path.
void update_begin_command(vitrine::Invocation& call);

// orvan_update_chunk: appends one base64 piece to the pending installer,
// reports progress to the pages and answers the bytes received so far.
void update_chunk_command(vitrine::Invocation& call);

// orvan_update_install: starts the complete, signature-checked installer,
// answers its path and ends the shell shortly after.
void update_install_command(vitrine::Invocation& call);

}  // namespace orvan
