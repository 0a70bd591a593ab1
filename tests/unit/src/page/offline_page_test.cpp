/*
 * Checks the offline page from its parts up to the finished HTML. The title is HTML-escaped, the
 * status number ends the detail line, and the retry address enters the script as a JavaScript
 * literal. The last tests feed markup, script code and placeholder names as values, to show that
 * inserted text stays text.
 */
#include "page/offline_page.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "page/html_escape.hpp"

namespace orvan {
namespace {

using testing::HasSubstr;
using testing::Not;

// Counts matches that don't overlap, because each search resumes after the previous match. The
// needle must not be empty, or the position would never advance.
std::size_t count(const std::string& haystack, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

TEST(HtmlEscape, ReplacesTheFourCharactersOnce) {
    EXPECT_EQ(html_escape(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e'f");
    // Input that already looks escaped is escaped again, so the browser shows exactly the
    // characters that were given.
    EXPECT_EQ(html_escape("&amp;"), "&amp;amp;");
    EXPECT_EQ(html_escape(""), "");
}

TEST(OfflineDetailLine, EndsWithTheStatus) {
    EXPECT_EQ(offline_detail_line(12), "کدِ خطا · error 12");
    EXPECT_EQ(offline_detail_line(0), "کدِ خطا · error 0");
}

TEST(OfflinePage, HoldsTheTextsAndValues) {
    const std::string page =
        render_offline_page({"Industrial Supervisory Control",
                             "https://app.orvan.ir/app/scada?standalone=1&sv=1.0.0.8"},
                            12);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
    EXPECT_THAT(page, HasSubstr(R"(<html lang="fa" dir="rtl">)"));
    EXPECT_THAT(page, HasSubstr("<title>Industrial Supervisory Control</title>"));
    EXPECT_THAT(page, HasSubstr("<h1>Industrial Supervisory Control</h1>"));
    EXPECT_THAT(page, HasSubstr("<small>کدِ خطا · error 12</small>"));
    EXPECT_THAT(page, HasSubstr(R"(<button id="r">دوباره بکوش · Retry</button>)"));
    EXPECT_THAT(page, HasSubstr("\xf0\x9f\x93\xa1"));
    EXPECT_THAT(
        page, HasSubstr(R"(var U="https://app.orvan.ir/app/scada?standalone=1\u0026sv=1.0.0.8";)"));
    EXPECT_THAT(page, HasSubstr("location.replace(U)"));
    EXPECT_THAT(page, HasSubstr("setInterval(go,10000)"));
    // A leftover double brace would mean that a placeholder in the template got no value.
    EXPECT_THAT(page, Not(HasSubstr("{{")));
}

TEST(OfflinePage, TitleIsShownLiterally) {
    const std::string page = render_offline_page({R"(<b>&"x"</b>)", "https://h/"}, 7);
    // The title goes into both the title element and the heading, hence two escaped copies.
    EXPECT_EQ(count(page, "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;"), 2u);
    EXPECT_THAT(page, Not(HasSubstr("<b>")));
}

TEST(OfflinePage, RetryAddressCannotLeaveTheScript) {
    const std::string hostile =
        "https://h/\";alert(1);//</script><script>alert(2)</script>\n\xe2\x80\xa8";
    const std::string page = render_offline_page({"t", hostile}, 12);
    // The one closing tag is the page's own; a second would mean that the address had ended the
    // script early.
    EXPECT_EQ(count(page, "</script>"), 1u);
    EXPECT_EQ(count(page, "<script>"), 1u);
    EXPECT_THAT(page, Not(HasSubstr("\";alert")));
    EXPECT_THAT(page, HasSubstr(R"(\u0022;alert(1);//\u003c/script\u003e)"));
}

// The title's value names the detail placeholder and the address names the title, so a second pass
// over the output would expand them. An unknown name and an unclosed brace pair are copied as they
// stand, and the address brings its own quotes.
TEST(OfflineTemplate, SubstitutedTextIsNeverSubstitutedAgain) {
    const std::string out = render_offline_template(
        "[{{title}}|{{detail}}|{{retry_url}}|{{other}}|{{]", {"{{detail}}", "{{title}}"}, 3);
    EXPECT_EQ(out, "[{{detail}}|کدِ خطا · error 3|\"{{title}}\"|{{other}}|{{]");
}

}  // namespace
}  // namespace orvan
