#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/semver.hpp"
#include "vitrine/acl/tables.hpp"

namespace vitrine {

// A semantic version (SemVer 2.0.0).
using SemVer = support::SemanticVersion;

// Straight RGBA pixels, rows top to bottom, 4 bytes a pixel.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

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
};

}  // namespace vitrine
