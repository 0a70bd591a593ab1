/*
 * Fills one framework context step by step from the values, assets and access tables of this
 * library. The two steps that can fail end the process, so a context that is returned has both its
 * package information and its access tables.
 */
#include "orvan/config/app_context.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "orvan/config/access.hpp"
#include "orvan/config/app_values.hpp"
#include "support/build_settings.hpp"

namespace orvan::config {

namespace {

// Never returns, which is what lets the caller dereference its result right after the check.
[[noreturn]] void fail_build(const std::string& message) {
    std::fprintf(stderr, "failed to build the application context: %s\n", message.c_str());
    std::abort();
}

}  // namespace

vitrine::Context build_app_context(EmbeddedAssets assets) {
    vitrine::Context context;
    context.config = app_config();
    context.assets = std::make_shared<const EmbeddedAssetStore>(std::move(assets));
    auto package = package_info();
    if (!package) {
        fail_build(package.error());
    }
    context.package = std::move(*package);
    auto tables = build_access_tables();
    if (!tables) {
        fail_build(tables.error());
    }
    context.acl = std::move(*tables);
    context.default_window_icon = default_window_icon();
    context.localhost_certificate_dir = std::string(support::build_settings::test_tls_dir());
    return context;
}

}  // namespace orvan::config
