#include "common/start_address.hpp"

#include "support/build_settings.hpp"
#include "support/url.hpp"

namespace orvan {

std::string builtin_start_url() {
    return std::string(support::build_settings::service_origin()) +
           "/app/scada?standalone=1&sv=1.0.0.8";
}

std::string choose_start_address(const std::vector<std::string>& args, std::string_view builtin) {
    if (args.size() < 2) {
        return std::string(builtin);
    }
    const std::string& candidate = args[1];
    const std::optional<support::Url> given = support::parse_url(candidate);
    const std::optional<support::Url> reference = support::parse_url(builtin);
    if (!given || !reference) {
        return std::string(builtin);
    }
    // Only the host is compared: a same-host address on another port, path or
    // query is a legitimate way to open the panel elsewhere on the service.
    if (given->scheme() != "https" || !given->has_host() ||
        support::url_host(*given) != support::url_host(*reference)) {
        return std::string(builtin);
    }
    return candidate;
}

}  // namespace orvan
