#include "updates/update_name.hpp"

#include <array>

#include "support/text/ascii.hpp"

namespace orvan {
namespace {

constexpr std::array<std::string_view, 4> kInstallerKinds{".exe", ".msi", ".appimage", ".deb"};

bool is_kept_name_char(char c) {
    return support::text::is_ascii_alnum(c) || c == '-' || c == '.' || c == '_';
}

std::string_view last_component(std::string_view filename) {
    const std::size_t separator = filename.find_last_of("/\\");
    return separator == std::string_view::npos ? filename : filename.substr(separator + 1);
}

}  // namespace

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = support::text::to_ascii_lower(c);
    }
    return lower;
}

support::Expected<std::string> sanitize_installer_name(std::string_view filename) {
    std::string kept;
    for (char c : last_component(filename)) {
        if (is_kept_name_char(c)) {
            kept += c;
        }
    }
    const std::size_t first = kept.find_first_not_of('.');
    if (first == std::string::npos) {
        return support::unexpected("bad installer name");
    }
    kept = kept.substr(first, kept.find_last_not_of('.') - first + 1);
    if (kept.size() > kInstallerNameMax) {
        return support::unexpected("bad installer name");
    }
    return kept;
}

bool is_known_installer_kind(std::string_view name) {
    const std::string lower = ascii_lower(name);
    for (std::string_view kind : kInstallerKinds) {
        if (lower.ends_with(kind)) {
            return true;
        }
    }
    return false;
}

}  // namespace orvan
