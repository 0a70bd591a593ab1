/*
 * Checks how an Invocation reads its arguments, managed state and calling window, down to the
 * exact error texts. The tests construct invocations directly instead of sending messages, so they
 * exercise the readers without the key, origin or table checks. Single readers are tried first,
 * then `read_args`, which must report the same errors in argument order.
 */
#include <gtest/gtest.h>

#include "fake_backend.hpp"

namespace vitrine::testing {
namespace {

using nlohmann::json;

class InvocationTest : public ::testing::Test {
  protected:
    // The answer slot gets an expired core and no replier, since these tests look at reading and
    // not at answering. The nullopt caller stands for a call from outside a window. The payload is
    // either JSON or raw bytes.
    Invocation make(InvokePayload payload) {
        auto slot =
            std::make_shared<detail::AnswerSlot>(std::weak_ptr<detail::AppCore>(), nullptr, "cmd");
        return Invocation("cmd", std::move(payload), std::nullopt, app.core->handle(), slot);
    }

    // GoogleTest builds a new fixture for each test, so state registered in one test is not seen
    // by the next.
    FakeApp app{Context{}};
};

// Flattens a result into one comparable string: "error: ..." for a failure, "none" for an absent
// optional, the bare text for a required string, and a JSON dump otherwise. So the same argument
// shows as v from a required reader and as "v" in quotes from an optional one.
template <class T>
std::string outcome(const support::Expected<T>& result) {
    if (!result) {
        return "error: " + result.error();
    }
    // The branch must be chosen at compile time, because a string has no second level to unwrap in
    // the code below.
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return std::string(*result);
    } else {
        if (!*result) {
            return "none";
        }
        // The first star opens the Expected, the second the optional. The dump keeps the type
        // visible: 5 read as a double gives 5.0, read as an integer 5.
        return json(**result).dump();
    }
}

// Holds one expected text for each kind of reader; `text` serves both the copying and the view
// reader.
struct DecodeCase {
    const char* args;
    const char* key;
    std::string text, opt_text, f64, f32, u64;
};

TEST_F(InvocationTest, DecodesArgumentsWithTheFrameworkTexts) {
    const std::string missing = "error: command cmd missing required key k";
    // `got` is the value itself for numbers but only the type name for strings and booleans, so
    // "v" is reported as string.
    auto invalid = [](const char* expected, const char* got) {
        return std::string("error: invalid args `k` for command `cmd`: expected ") + expected +
               ", got " + got;
    };
    const std::string num = "a number";
    const std::string str = "a string";
    const std::string u64 = "an unsigned 64-bit integer";
    // A null argument counts as absent, and keys are case-sensitive: `K` does not satisfy `k`. An
    // argument of the wrong type is an error even for an optional reader. The value
    // 18446744073709551615 is the largest unsigned 64-bit integer; it is read exactly as an
    // integer but rounds to 1.8446744073709552e+19 as a double.
    const DecodeCase cases[] = {
        {R"({})", "k", missing, "none", "none", "none", "none"},
        {R"({"k":null})", "k", missing, "none", "none", "none", "none"},
        {R"({"k":"v"})", "k", "v", R"("v")", invalid("a number", "string"),
         invalid("a number", "string"), invalid(u64.c_str(), "string")},
        {R"({"k":5})", "k", invalid("a string", "5"), invalid("a string", "5"), "5.0", "5.0", "5"},
        {R"({"k":-1})", "k", invalid("a string", "-1"), invalid("a string", "-1"), "-1.0", "-1.0",
         invalid(u64.c_str(), "-1")},
        {R"({"k":1.5})", "k", invalid("a string", "1.5"), invalid("a string", "1.5"), "1.5", "1.5",
         invalid(u64.c_str(), "1.5")},
        {R"({"k":18446744073709551615})", "k", invalid("a string", "18446744073709551615"),
         invalid("a string", "18446744073709551615"), "1.8446744073709552e+19",
         "1.8446744073709552e+19", "18446744073709551615"},
        {R"({"k":true})", "k", invalid("a string", "boolean"), invalid("a string", "boolean"),
         invalid("a number", "boolean"), invalid("a number", "boolean"),
         invalid(u64.c_str(), "boolean")},
        {R"({"K":"v"})", "k", missing, "none", "none", "none", "none"},
    };
    for (const auto& c : cases) {
        Invocation inv = make(json::parse(c.args));
        SCOPED_TRACE(c.args);
        EXPECT_EQ(outcome(inv.required_text(c.key)), c.text);
        EXPECT_EQ(outcome(inv.required_text_view(c.key)), c.text);
        EXPECT_EQ(outcome(inv.optional_text(c.key)), c.opt_text);
        EXPECT_EQ(outcome(inv.optional_f64(c.key)), c.f64);
        // Only the first eight characters are compared, which leaves out the late digits where
        // single and double precision can differ.
        EXPECT_EQ(outcome(inv.optional_f32(c.key)).substr(0, 8), c.f32.substr(0, 8));
        EXPECT_EQ(outcome(inv.optional_u64(c.key)), c.u64);
    }
}

TEST_F(InvocationTest, TextViewsShowThePayloadsOwnText) {
    Invocation inv = make(json{{"data", std::string(4096, 'A')}});
    auto view = inv.required_text_view("data");
    ASSERT_TRUE(view.has_value());
    // get_ref gives the stored string without copying it, so the pointer comparison below is
    // against the payload's own buffer. A view into a copy would have another address.
    const auto& held = std::get<json>(inv.payload())["data"].get_ref<const std::string&>();
    EXPECT_EQ(view->data(), held.data());
    EXPECT_EQ(view->size(), held.size());
}

TEST_F(InvocationTest, ByteBodiesHaveNoTextViews) {
    Invocation inv = make(std::vector<std::uint8_t>{1, 2, 3});
    auto text = inv.required_text_view("k");
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(),
              "invalid args for command `cmd`: a raw byte payload where named arguments are "
              "needed");
}

// 1e300 fits a double but lies far above the largest float, about 3.4e38. It must be reported as
// an error and not turn into infinity.
TEST_F(InvocationTest, SingleFloatOutOfRangeIsInvalid) {
    Invocation inv = make(json::parse(R"({"rate":1e300})"));
    auto rate = inv.optional_f32("rate");
    ASSERT_FALSE(rate.has_value());
    EXPECT_NE(rate.error().find("invalid args `rate` for command `cmd`"), std::string::npos);
}

TEST_F(InvocationTest, ByteBodiesAreNotNamedArguments) {
    Invocation inv = make(std::vector<std::uint8_t>{1, 2, 3});
    auto text = inv.required_text("k");
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(),
              "invalid args for command `cmd`: a raw byte payload where named arguments are "
              "needed");
    // A byte body is not the same as an absent argument: the optional reader fails too instead of
    // giving an empty optional.
    EXPECT_FALSE(inv.optional_u64("k").has_value());
}

struct Counter {
    int value = 0;
};

// State is looked up by its type, so there is one slot for Counter. A second registration returns
// false and leaves the first value, 1, in place.
TEST_F(InvocationTest, ManagedStateFirstRegistrationWins) {
    Invocation inv = make(json::object());
    auto absent = inv.state<Counter>();
    ASSERT_FALSE(absent.has_value());
    EXPECT_EQ(absent.error(), "state not managed for command `cmd`");

    App handle = app.core->handle();
    EXPECT_TRUE(handle.manage(Counter{1}));
    EXPECT_FALSE(handle.manage(Counter{2}));
    // The invocation was made before the state was registered and still finds it, so the lookup
    // happens at the call and not at construction.
    auto present = inv.state<Counter>();
    ASSERT_TRUE(present.has_value());
    EXPECT_EQ((*present)->value, 1);
}

TEST_F(InvocationTest, CallerOutsideAWindowIsReported) {
    Invocation inv = make(json::object());
    auto window = inv.window();
    ASSERT_FALSE(window.has_value());
    EXPECT_EQ(window.error(), "command cmd was not called from the web view of a window");
}

// The fields are filled by position, so their order must match the order of the readers passed to
// `read_args`. `counter` points at the state the app manages and must not outlive it.
struct ReadArgs {
    std::string text;
    std::optional<double> width;
    std::optional<std::uint64_t> total;
    Counter* counter;
};

// `managed` says whether a Counter is registered before the read; without one the last reader
// fails.
struct ReadArgsCase {
    const char* name;
    const char* args;
    bool managed;
    std::string expected;
};

template <class T>
std::string shown(const std::optional<T>& value) {
    return value ? json(*value).dump() : "null";
}

// Prints the fields in order, with null for an absent optional: text v, width 2, total 3 and a
// counter of 7 give "v 2.0 3 7".
std::string read_outcome(const support::Expected<ReadArgs>& read) {
    if (!read) {
        return "error: " + read.error();
    }
    return read->text + " " + shown(read->width) + " " + shown(read->total) + " " +
           std::to_string(read->counter->value);
}

// Several arguments in one read: the values in order, or the first error in
// the single readers' words, whatever comes after it.
TEST_F(InvocationTest, ReadsArgumentsInOrderAndGivesTheFirstError) {
    // In `second_wrong` both `w` and `n` are invalid and only `w` is reported, since it is read
    // first. `first_missing` does the same for `t` before `w`.
    const ReadArgsCase cases[] = {
        {"all", R"({"t":"v","w":2,"n":3})", true, "v 2.0 3 7"},
        {"optionals_absent", R"({"t":"v"})", true, "v null null 7"},
        {"first_missing", R"({"w":"x"})", true, "error: command cmd missing required key t"},
        {"second_wrong", R"({"t":"v","w":"x","n":-1})", true,
         "error: invalid args `w` for command `cmd`: expected a number, got string"},
        {"third_wrong", R"({"t":"v","n":-1})", true,
         "error: invalid args `n` for command `cmd`: expected an unsigned 64-bit integer, got -1"},
        {"state_last", R"({"t":"v"})", false, "error: state not managed for command `cmd`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an app of its own: a Counter registered for an earlier case would make
        // `state_last` succeed.
        FakeApp own{Context{}};
        if (c.managed) {
            EXPECT_TRUE(own.core->handle().manage(Counter{7}));
        }
        auto slot =
            std::make_shared<detail::AnswerSlot>(std::weak_ptr<detail::AppCore>(), nullptr, "cmd");
        Invocation inv("cmd", json::parse(c.args), std::nullopt, own.core->handle(), slot);
        EXPECT_EQ(
            read_outcome(inv.read_args<ReadArgs>(arg::required_text("t"), arg::optional_f64("w"),
                                                 arg::optional_u64("n"), arg::state<Counter>())),
            c.expected);
    }
}

struct WindowArgs {
    Window window;
    std::string text;
};

TEST_F(InvocationTest, ReadingTheCallerOutsideAWindowIsTheFirstError) {
    // The empty object also lacks `t`, so two readers would fail; the window error wins because
    // that reader is listed first.
    Invocation inv = make(json::object());
    const support::Expected<WindowArgs> read =
        inv.read_args<WindowArgs>(arg::window(), arg::required_text("t"));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), "command cmd was not called from the web view of a window");
}

}  // namespace
}  // namespace vitrine::testing
