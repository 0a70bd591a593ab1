/*
 * Builds the access-control tables that say which windows and origins may call which commands. One
 * list of command names feeds both the application's manifest and its single capability, so a name
 * added there is declared and allowed together. The manifests are assembled first because the
 * capability is resolved against them, and a resolution error goes back to the caller in place of
 * the tables.
 */
#include "orvan/config/access.hpp"

#include <memory>

#include "support/build_settings.hpp"
#include "vitrine/acl/framework_manifests.hpp"

namespace orvan::config {

namespace acl = vitrine::acl;

const std::vector<std::string_view>& own_command_names() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string_view> names = {
        "kimo_devtools",
        "kimo_private_window",
        "kimo_set_options",
        "orvan_app_ready",
        "orvan_gate_open",
        "orvan_gate_show",
        "orvan_open_app_window",
        "orvan_open_window",
        "orvan_signin_forget",
        "orvan_signin_forget_here",
        "orvan_signin_mint",
        "orvan_signin_share",
        "orvan_signin_state",
        "orvan_update_begin",
        "orvan_update_chunk",
        "orvan_update_install",
        "orvan_window_ctl",
        "tts_available",
        "tts_speak",
        "tts_stop",
    };
    return names;
}

acl::AclManifest app_manifest() {
    return acl::manifest_for_commands(own_command_names());
}

acl::ManifestMap app_manifests() {
    acl::ManifestMap manifests;
    manifests.insert_or_assign(std::string(acl::kAppManifestKey), app_manifest());
    acl::add_framework_manifests(manifests);
    return manifests;
}

acl::Capability app_capability() {
    namespace settings = support::build_settings;
    acl::Capability capability;
    capability.identifier = "default";
    capability.callers.windows = {"main", "orvan-battle-*", "private-*"};
    capability.callers.local = true;
    capability.callers.remote_urls = {std::string(settings::service_origin()),
                                      std::string(settings::maker_site_origin()),
                                      "https://*." + std::string(settings::service_domain())};
    capability.permissions.push_back("core:default");
    // Every own command is granted to all the callers named above; there is no narrower grant per
    // window.
    for (const auto command : own_command_names()) {
        capability.permissions.push_back(acl::allow_identifier(command));
    }
    return capability;
}

support::Expected<acl::Tables> build_access_tables() {
    acl::Tables tables;
    tables.manifests = app_manifests();
    auto resolved = acl::resolve_capability(tables.manifests, app_capability());
    if (!resolved) {
        return support::unexpected(resolved.error());
    }
    // Held as a shared constant, so copies of the tables refer to one resolved table.
    tables.resolved = std::make_shared<const acl::ResolvedAccessTable>(std::move(*resolved));
    return tables;
}

}  // namespace orvan::config
