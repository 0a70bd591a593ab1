#include "window_commands/window_app_launch.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "vitrine/process.hpp"
#include "window_commands/window_rules.hpp"

namespace orvan {
namespace {

std::string panel_address_error_text(PanelAddressError error) {
    switch (error) {
        case PanelAddressError::NoPanelAddress:
            return "orvan_open_app_window: no panel address";
        case PanelAddressError::BadAddress:
            return "bad address";
        case PanelAddressError::ForeignHost:
            break;
    }
    return "foreign host refused";
}

}  // namespace

support::Expected<std::string> current_exe_path() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return support::unexpected(vitrine::process::os_error_text(errno));
        }
        // A result that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

support::Expected<void> start_detached_instance(const std::string& program,
                                                const std::string& url) {
    vitrine::process::Spec spec;
    spec.argv = {program, url};
    support::Expected<vitrine::process::Child> child = vitrine::process::spawn(spec);
    if (!child) {
        return support::unexpected(child.error());
    }
    child->detach();
    return {};
}

support::Expected<void> open_app_window_with(const ProgramLocator& locate_program,
                                             std::string_view url, std::string_view start_url) {
    const auto address = check_panel_address(url, start_url);
    if (!address) {
        return support::unexpected(panel_address_error_text(address.error()));
    }
    const support::Expected<std::string> program = locate_program();
    if (!program) {
        return support::unexpected(program.error());
    }
    return start_detached_instance(*program, address->url.serialized());
}

}  // namespace orvan
