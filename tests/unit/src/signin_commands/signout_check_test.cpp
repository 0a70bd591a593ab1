/*
 * Tests one round of the check that notices a sign-out made elsewhere. Each round compares a
 * marker with the last one handled: a newer marker clears the browsing data and navigates to the
 * start address, otherwise the view is only asked for its current address. The return value says
 * whether to keep watching. A fake view records the calls in order and can be told to fail any of
 * them.
 */
#include "signin_commands/signout_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the check asked of the web view, in order.
class RecordingView final : public orvan::SignoutView {
  public:
    // The three flags are the results the view will report; a test sets one to false to make that
    // step fail.
    bool clear_ok = true;
    bool navigate_ok = true;
    bool reports_ok = true;
    std::vector<std::string> calls;

    bool clear_browsing_data() override {
        // Recorded before the result is returned, so failed attempts show up in the list too.
        calls.push_back("clear");
        return clear_ok;
    }
    bool navigate(const std::string& url) override {
        calls.push_back("navigate " + url);
        return navigate_ok;
    }
    bool reports_current_url() override {
        calls.push_back("current");
        return reports_ok;
    }
};

// Already in normalized form, so the address navigated to equals this text exactly.
constexpr const char* kStart = "https://localhost:48443/app/scada?x=1";

struct Case {
    const char* name;
    std::int64_t last;
    std::int64_t marker;
    bool acts;
};

// The comparison is signed and strict. With 100 stored, 101 acts and becomes the stored value,
// while 100, 99 and 0 leave 100 in place, so a marker that shrinks does not lower the mark.
TEST(SignoutCheck, ActsOnlyOnAStrictlyNewerMarker) {
    const Case cases[] = {
        {"newer", 100, 101, true},
        {"equal", 100, 100, false},
        {"older (marker shrank)", 100, 99, false},
        {"file gone reads as zero", 100, 0, false},
        {"first marker after start with none", 0, 1, true},
        {"signed comparison: zero is newer than a negative value", -5, 0, true},
        {"negative stored, newer", -5, -4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        std::atomic<std::int64_t> last{c.last};
        EXPECT_TRUE(orvan::check_signed_out_elsewhere(view, kStart, c.marker, last));
        if (c.acts) {
            EXPECT_EQ(last.load(), c.marker);
            EXPECT_EQ(view.calls,
                      (std::vector<std::string>{"clear", std::string("navigate ") + kStart}));
        } else {
            EXPECT_EQ(last.load(), c.last);
            EXPECT_EQ(view.calls, std::vector<std::string>{"current"});
        }
    }
}

TEST(SignoutCheck, ActsOnceForOneMarker) {
    RecordingView view;
    std::atomic<std::int64_t> last{10};
    EXPECT_TRUE(orvan::check_signed_out_elsewhere(view, kStart, 20, last));
    // The first call raised the stored value from 10 to 20. Dropping its records leaves only what
    // the repeated marker causes.
    view.calls.clear();
    EXPECT_TRUE(orvan::check_signed_out_elsewhere(view, kStart, 20, last));
    EXPECT_EQ(view.calls, std::vector<std::string>{"current"});
}

TEST(SignoutCheck, KeepsWatchingWhileTheWindowAnswers) {
    RecordingView gone;
    gone.reports_ok = false;
    std::atomic<std::int64_t> last{10};
    // Equal markers lead to the plain query, and a view that cannot report its address ends the
    // watch.
    EXPECT_FALSE(orvan::check_signed_out_elsewhere(gone, kStart, 10, last));
}

TEST(SignoutCheck, FailedNavigationStopsTheWatchAndFailedClearingDoesNot) {
    std::atomic<std::int64_t> last{0};
    RecordingView refuses_navigation;
    refuses_navigation.navigate_ok = false;
    EXPECT_FALSE(orvan::check_signed_out_elsewhere(refuses_navigation, kStart, 5, last));

    RecordingView refuses_clearing;
    refuses_clearing.clear_ok = false;
    // Marker 6 is newer than the 5 used above, so this round acts too. Navigation is still tried
    // after the failed clearing, which makes two calls, and its success decides the result.
    EXPECT_TRUE(orvan::check_signed_out_elsewhere(refuses_clearing, kStart, 6, last));
    EXPECT_EQ(refuses_clearing.calls.size(), 2u);
}

TEST(SignoutCheck, StartAddressThatDoesNotParseIsClearedButNotNavigated) {
    RecordingView view;
    std::atomic<std::int64_t> last{0};
    EXPECT_TRUE(orvan::check_signed_out_elsewhere(view, "not a url", 7, last));
    // With nothing to navigate to, the round falls back to asking for the current address, and
    // that answer becomes the result. The marker still counts as handled, so the data is not
    // cleared again for 7.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"clear", "current"}));
    EXPECT_EQ(last.load(), 7);

    view.reports_ok = false;
    EXPECT_FALSE(orvan::check_signed_out_elsewhere(view, "not a url", 8, last));
}

TEST(SignoutCheck, NavigatesToTheParsedFormOfTheStartAddress) {
    RecordingView view;
    std::atomic<std::int64_t> last{0};
    EXPECT_TRUE(orvan::check_signed_out_elsewhere(view, "HTTPS://LocalHost:48443/p", 1, last));
    // Parsing lowers the case of scheme and host; port and path stay as given.
    EXPECT_EQ(view.calls.back(), "navigate https://localhost:48443/p");
}

}  // namespace
