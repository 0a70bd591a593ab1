#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/semver.hpp"
#include "vitrine/acl/tables.hpp"
#include "vitrine/icon.hpp"

namespace vitrine {

// A semantic version (SemVer 2.0.0).
using SemVer = support::SemanticVersion;

// The application's configuration record; unset fields keep these defaults.
struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::optional<std::string> publisher;
    std::string frontend_dist;
    std::vector<std::string> bundle_icons;
    bool global_page_api = true;
    std::optional<std::string> content_security_policy;
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;
};

// The embedded assets, read by key ("/index.html"); nullopt for any key it
// does not hold.
class AssetStore {
  public:
    virtual ~AssetStore() = default;
    virtual std::optional<std::string> read(std::string_view key) const = 0;
};

// Everything the framework needs to start the application, built once
// before the application and read-only afterwards.
struct Context {
    AppConfig config;
    PackageInfo package;
    std::shared_ptr<const AssetStore> assets;
    Icon default_window_icon;
    acl::Tables acl;
    // A folder whose server.pem the web views trust for "localhost", besides
    // the system's authorities; empty for none. Only builds made against a
    // local service give one.
    std::string localhost_certificate_dir;
};

}  // namespace vitrine
