#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace support {
class Url;
}

namespace vitrine::detail {

// The framework's own scheme for embedded assets, and the host it uses.
inline constexpr std::string_view kAssetScheme = "vitrine";
inline constexpr std::string_view kAssetHost = "localhost";

// True when `url` is served by the framework from the embedded assets.
bool is_local_url(std::string_view url);
bool is_local_url(const support::Url& url);

// The origin a document at `url` reports as location.origin, for URLs with
// a host ("https://a.b:8443", "vitrine://localhost"); nullopt for URLs whose
// documents have an opaque origin (about:, data:, blob: and the like), which
// match no reported origin.
std::optional<std::string> document_origin(std::string_view url);
std::optional<std::string> document_origin(const support::Url& url);

}  // namespace vitrine::detail
