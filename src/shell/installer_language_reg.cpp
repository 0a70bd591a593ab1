// The registry lookup through the `reg` tool, as a child process of ours.
#include "shell/installer_language.hpp"
#include "vitrine/process.hpp"

namespace orvan {
namespace {

std::optional<std::string> capture_stdout(const std::vector<std::string>& argv) {
    vitrine::process::Spec spec;
    spec.argv = argv;
    spec.in = vitrine::process::Stdio::Capture;
    spec.out = vitrine::process::Stdio::Capture;
    spec.err = vitrine::process::Stdio::Capture;
    support::Expected<vitrine::process::Output> output = vitrine::process::run(spec);
    if (!output) {
        return std::nullopt;
    }
    // The exit status is not looked at: the output alone decides.
    return std::move(output->out);
}

}  // namespace

std::string read_installer_language(const std::optional<std::string>& publisher,
                                    std::string_view identifier, std::string_view product) {
    return installer_language_from(manufacturer_candidates(publisher, identifier), product,
                                   capture_stdout);
}

}  // namespace orvan
