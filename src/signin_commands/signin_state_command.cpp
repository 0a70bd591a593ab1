#include "common/own_page_caller.hpp"
#include "shared_signin/context.hpp"
#include "shared_signin/directory.hpp"
#include "shared_signin/enabled.hpp"
#include "signin_commands/job_answer.hpp"
#include "signin_commands/signin_commands.hpp"
#include "vitrine/invocation.hpp"

namespace orvan {
namespace {

// Only the vault is read: no lock, nothing sent. Any failure to read counts
// as signed out.
bool valid_record_stored() {
    const shared_signin::SigninContext context =
        shared_signin::make_signin_context(shared_signin::signin_dir());
    const auto record = shared_signin::read_shared_record(context);
    return record && record->has_value();
}

}  // namespace

void signin_state_command(vitrine::Invocation& call) {
    if (!own_page_caller(call, "no")) {
        return;
    }
    call.resolve(signed_in_answer(shared_signin::shared_signin_enabled() && valid_record_stored()));
}

}  // namespace orvan
