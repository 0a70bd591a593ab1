#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vitrine/context.hpp"

namespace orvan::config {

// One compiled-in asset: its key ("/index.html") and its bytes, which live
// in the program's constant data.
struct EmbeddedAsset {
    std::string_view key;
    std::string_view bytes;
};

// The compiled-in assets as the program entry hands them over, with the
// Content-Security-Policy hashes of all pages and of single pages (both
// empty here: the embedded page has no script or style).
struct EmbeddedAssets {
    std::vector<EmbeddedAsset> assets;
    std::vector<std::string> global_csp_hashes;
    std::vector<std::pair<std::string, std::vector<std::string>>> page_csp_hashes;
};

// The assets built into this program: the stub page under "/index.html".
EmbeddedAssets embedded_assets();

// Answers a read by exact key with a copy of the asset's bytes.
class EmbeddedAssetStore final : public vitrine::AssetStore {
  public:
    explicit EmbeddedAssetStore(EmbeddedAssets assets) : assets_(std::move(assets)) {}

    std::optional<std::string> read(std::string_view key) const override;

  private:
    EmbeddedAssets assets_;
};

}  // namespace orvan::config
