#pragma once

#include <string>
#include <string_view>

namespace orvan {

// What the offline page shows and where its retry goes.
struct OfflinePageContext {
    std::string title;
    // The start address in effect, never a sign-in hand-off address.
    std::string retry_url;
};

// "کدِ خطا · error " followed by `web_error_status` in decimal.
std::string offline_detail_line(int web_error_status);

// The offline page for a failed navigation, from the built-in template: the
// title (HTML-escaped) in the title element and the heading, the detail line
// (HTML-escaped), and the retry address as a script literal equal to it.
std::string render_offline_page(const OfflinePageContext& context, int web_error_status);

// The same over any template text holding the {{title}}, {{detail}} and
// {{retry_url}} markers; each marker is replaced once, in one pass, so
// nothing substituted is ever substituted again.
std::string render_offline_template(std::string_view page_template,
                                    const OfflinePageContext& context, int web_error_status);

}  // namespace orvan
