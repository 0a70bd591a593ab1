#include "page/offline_page.hpp"

#include <array>

#include "page/html_escape.hpp"
#include "page/js_literal.hpp"
#include "shell_page_files.hpp"

namespace orvan {

std::string offline_detail_line(int web_error_status) {
    return "کدِ خطا · error " + std::to_string(web_error_status);
}

std::string render_offline_template(std::string_view page_template,
                                    const OfflinePageContext& context, int web_error_status) {
    const std::string title = html_escape(context.title);
    const std::string detail = html_escape(offline_detail_line(web_error_status));
    const std::string retry = js_literal_for_html_script(context.retry_url);
    const std::array<std::pair<std::string_view, const std::string*>, 3> markers{{
        {"{{title}}", &title},
        {"{{detail}}", &detail},
        {"{{retry_url}}", &retry},
    }};

    std::string out;
    out.reserve(page_template.size() + 2 * title.size() + detail.size() + retry.size());
    std::size_t pos = 0;
    while (pos < page_template.size()) {
        const std::size_t open = page_template.find("{{", pos);
        if (open == std::string_view::npos) {
            break;
        }
        out.append(page_template.substr(pos, open - pos));
        pos = open;
        bool replaced = false;
        for (const auto& [marker, value] : markers) {
            if (page_template.substr(pos, marker.size()) == marker) {
                out += *value;
                pos += marker.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += "{{";
            pos += 2;
        }
    }
    out.append(page_template.substr(pos));
    return out;
}

std::string render_offline_page(const OfflinePageContext& context, int web_error_status) {
    return render_offline_template(shell_page_files::offline_html(), context, web_error_status);
}

}  // namespace orvan
