#pragma once

#include <string_view>
#include <vector>

#include "support/expected.hpp"
#include "vitrine/acl/capability.hpp"
#include "vitrine/acl/manifest.hpp"
#include "vitrine/acl/tables.hpp"

namespace orvan::config {

// The page commands this application defines, in byte order.
const std::vector<std::string_view>& own_command_names();

// The application's manifest: an allow- and a deny- permission per command.
vitrine::acl::AclManifest app_manifest();

// "__app-acl__" and the framework's ten manifests.
vitrine::acl::ManifestMap app_manifests();

// The one capability: windows "main", "orvan-battle-*", "private-*"; local
// pages and the service's, the maker's and any https origin under the
// service's domain; the framework's default set and every own command.
vitrine::acl::Capability app_capability();

// The manifests with the capability resolved against them; fails when a
// pattern of the capability does not compile.
support::Expected<vitrine::acl::Tables> build_access_tables();

}  // namespace orvan::config
