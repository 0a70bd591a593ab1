#include "shell/offline_hook.hpp"

#include "vitrine/webview.hpp"

namespace orvan {
namespace {

// A document URL that no access rule admits and that is not the failed
// address: the offline page must never be taken for the service's page.
constexpr std::string_view kOfflinePageBaseUri = "about:blank";

}  // namespace

void install_offline_page_hook(const vitrine::WebView& view, OfflinePageContext context) {
    (void)view.on_load_failed([context = std::move(context)](vitrine::WebView& failed,
                                                             const vitrine::LoadFailure& failure) {
        if (failure.status == vitrine::WebErrorStatus::OperationCanceled) {
            return;
        }
        const std::string page = render_offline_page(context, static_cast<int>(failure.status));
        (void)failed.load_html(page, kOfflinePageBaseUri);
    });
}

}  // namespace orvan
