/*
 * Lists the compiled-in page and answers reads by scanning that list for an equal key. Keys are
 * not normalised: "index.html" without its slash finds nothing.
 */
#include "orvan/config/asset_store.hpp"

#include <algorithm>

#include "orvan_config_embedded.hpp"

namespace orvan::config {

EmbeddedAssets embedded_assets() {
    EmbeddedAssets assets;
    assets.assets.push_back({"/index.html", embedded::index_html()});
    return assets;
}

std::optional<std::string> EmbeddedAssetStore::read(std::string_view key) const {
    const auto& list = assets_.assets;
    // If a key occurs twice, the first entry wins.
    const auto found = std::find_if(list.begin(), list.end(),
                                    [key](const EmbeddedAsset& asset) { return asset.key == key; });
    if (found == list.end()) {
        return std::nullopt;
    }
    return std::string(found->bytes);
}

}  // namespace orvan::config
