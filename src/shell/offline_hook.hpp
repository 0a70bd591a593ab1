#pragma once

#include "page/offline_page.hpp"

namespace vitrine {
class WebView;
}

namespace orvan {

// From now on a failed top-level load of `view` shows the offline page
// instead of the web view's own error page; a cancelled load shows nothing.
// The page is loaded as a document of its own with no origin of the
// service, so it can call no command. Failure to install is ignored.
void install_offline_page_hook(const vitrine::WebView& view, OfflinePageContext context);

}  // namespace orvan
