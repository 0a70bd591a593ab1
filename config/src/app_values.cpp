/*
 * Supplies the application's fixed identity: the configuration record, the package information and
 * the window icon. Name and version come from the same constants in both records, so they agree
 * unless a caller passes another version text.
 */
#include "orvan/config/app_values.hpp"

#include "orvan_config_embedded.hpp"
#include "support/semver.hpp"

namespace orvan::config {

namespace {

constexpr std::string_view kBundleIconFiles[] = {"32x32.png", "128x128.png", "128x128@2x.png",
                                                 "icon.png", "icon.ico"};
constexpr std::uint32_t kWindowIconSide = 16;

}  // namespace

vitrine::AppConfig app_config() {
    vitrine::AppConfig config;
    config.product_name = kProductName;
    config.version = kVersion;
    config.identifier = kIdentifier;
    config.frontend_dist = "../dist-stub";
    for (const auto file : kBundleIconFiles) {
        // With an icons directory of /src/icons, the first entry is "/src/icons/32x32.png".
        config.bundle_icons.push_back(std::string(ORVAN_DESKTOP_ICONS_DIR) + "/" +
                                      std::string(file));
    }
    config.global_page_api = true;
    return config;
}

support::Expected<vitrine::PackageInfo> package_info(std::string_view version_text) {
    // Parsed before anything is filled in, so a bad version yields only the parser's error.
    auto parsed = support::parse_semver(version_text);
    if (!parsed) {
        return support::unexpected(parsed.error());
    }
    vitrine::PackageInfo info;
    info.name = kProductName;
    info.version = std::move(*parsed);
    info.authors = "Orvan";
    info.description = "Orvan desktop standalone \u2014 scada";
    info.package_name = "orvan_scada";
    return info;
}

vitrine::Icon default_window_icon() {
    const auto pixels = embedded::window_icon_rgba();
    vitrine::Icon icon;
    // The size is stated here, not read from the image, so the embedded data has to hold 16 * 16 *
    // 4 = 1024 bytes.
    icon.width = kWindowIconSide;
    icon.height = kWindowIconSide;
    icon.rgba.assign(pixels.begin(), pixels.end());
    return icon;
}

}  // namespace orvan::config
