#pragma once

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

}  // namespace vitrine::detail
