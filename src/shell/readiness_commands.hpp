#pragma once

namespace vitrine {
class Invocation;
}

namespace orvan {

// orvan_app_ready: the page reports that it is ready; the shell only
// confirms that it is its own page.
void app_ready_command(vitrine::Invocation& call);

// orvan_gate_open and orvan_gate_show: the own page asks for its window to
// be shown.
void gate_command(vitrine::Invocation& call);

}  // namespace orvan
