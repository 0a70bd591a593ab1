/*
 * Compares a quick reader for flat JSON objects with the full JSON parser. The quick reader may
 * decline any body, but where it returns a value, that value must equal the full parser's in
 * content and in number types. The first tests call the quick reader directly, and the last ones
 * go through read_call_payload, where declining must not show in the result or the error.
 */
#include "bridge/flat_arguments.hpp"

#include <gtest/gtest.h>

#include <string>

#include "bridge/call_payload.hpp"

namespace vitrine::testing {
namespace {

using nlohmann::json;

// The full parser's answer, or "not JSON".
std::string full_reading(const std::string& body) {
    // With exceptions turned off, broken text comes back as a discarded value that can be tested.
    const json value = json::parse(body, nullptr, false);
    return value.is_discarded() ? "not JSON" : value.dump();
}

// Every member's JSON type, in name order: an unsigned number must stay
// unsigned, as commands read it by type.
std::string member_types(const json& object) {
    std::string types;
    for (const auto& [key, value] : object.items()) {
        // Comparing dumps is not enough, as a signed and an unsigned 1 print alike; the type
        // number tells them apart.
        types += key + ":" + std::to_string(static_cast<int>(value.type())) + ";";
    }
    return types;
}

struct FlatCase {
    const char* body;
    bool flat;  // read by the flat reader, not left to the full parser
};

// The flag pins when the quick reader declines, not whether the body is valid:
// 18446744073709551615 fits 64 unsigned bits but has 20 digits and is left over, while the
// 19-digit 9999999999999999999 is read. A raw 0x7f byte is read, but the escape for the same
// character is not, as it holds a backslash. For a repeated key the last value must win, as in the
// full parser.
TEST(FlatArgumentsTest, ReadsFlatObjectsAsTheFullParserDoes) {
    const FlatCase cases[] = {
        {R"({})", true},
        {" \t\r\n{ \t\r\n} \t\r\n", true},
        {R"({"data":"QUJD"})", true},
        {R"({"filename":"a.AppImage","total":39321600})", true},
        {R"({"k":0,"b":true,"c":false,"n":null,"e":""})", true},
        {R"({"k" : "v" , "j" : 1 })", true},
        {R"({"k":"first","k":"last"})", true},
        {R"({"k":9999999999999999999})", true},
        {R"({"":"~ !#$%&'()*+,-./:;<=>?@[]^_`{|}"})", true},
        {R"({"k":"\u007f"})", false},
        {"{\"k\":\"\x7f\"}", true},
        {R"({"k":"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/="})", true},
        // Left to the full parser, which reads them or refuses them.
        {R"({"k":18446744073709551615})", false},
        {R"({"k":99999999999999999999})", false},
        {R"({"k":-1})", false},
        {R"({"k":1.5})", false},
        {R"({"k":1e3})", false},
        {R"({"k":01})", false},
        {R"({"k":00})", false},
        {R"({"k":"a\"b"})", false},
        {R"({"k":"a\nb"})", false},
        {R"({"k":"\u00e9"})", false},
        {"{\"k\":\"\xc3\xa9\"}", false},
        {"{\"k\":\"\xff\"}", false},
        {"{\"k\":\"a\tb\"}", false},
        {"{\"k\":\"a\x01\"}", false},
        {R"({"k":{}})", false},
        {R"({"k":[1]})", false},
        {R"([1])", false},
        {R"("text")", false},
        {R"(5)", false},
        {"", false},
        {"\xef\xbb\xbf{}", false},
        {R"({"k":1,})", false},
        {R"({"k":1 "j":2})", false},
        {R"({"k":1}{})", false},
        {R"({"k":1} x)", false},
        {R"({"k":tru})", false},
        {R"({"k":truex})", false},
        {R"({"k":nul})", false},
        {R"({"k":1)", false},
        {R"({"k":"v)", false},
        {R"({"k"1})", false},
        {R"({k:1})", false},
        {"{\"k\":1\f}", false},
        {"{\"k\":1}\v", false},
    };
    for (const auto& c : cases) {
        const std::string body = c.body;
        SCOPED_TRACE(body);
        const auto flat = detail::read_flat_arguments(body);
        // Checked in both directions, so a reader that began to decline plain objects would fail
        // here too, though the results would still be right.
        ASSERT_EQ(flat.has_value(), c.flat);
        if (flat) {
            const json full = json::parse(body);
            EXPECT_EQ(flat->dump(), full.dump());
            EXPECT_EQ(member_types(*flat), member_types(full));
        }
    }
}

TEST(FlatArgumentsTest, ANulInsideAStringIsLeftToTheFullParser) {
    // The length of 11 keeps the zero byte and what follows it; without it the string would stop
    // after the "a".
    const std::string body("{\"k\":\"a\0b\"}", 11);
    EXPECT_FALSE(detail::read_flat_arguments(body).has_value());
    EXPECT_EQ(full_reading(body), "not JSON");
}

TEST(FlatArgumentsTest, LongStringsAreReadWhole) {
    // Lengths around the eight-byte steps, with the special byte at each
    // place of the last step.
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000}) {
        // A length of 0 gives an empty string value and no places to try in the loop below, so it
        // checks only the plain read.
        const std::string text(length, 'A');
        const std::string body = R"({"data":")" + text + R"("})";
        const auto flat = detail::read_flat_arguments(body);
        ASSERT_TRUE(flat.has_value()) << length;
        EXPECT_EQ((*flat)["data"], text);
        for (std::size_t at = 0; at < length; ++at) {
            // A backslash starts an escape, 0x1f is the highest control character and 0x80 the
            // lowest byte outside ASCII. Each sits at the edge of what may be read directly, and
            // must be noticed at every offset, also in a tail shorter than eight bytes.
            for (char special : {'\\', '\x1f', '\x80'}) {
                std::string odd = text;
                odd[at] = special;
                const std::string odd_body = R"({"data":")" + odd + R"("})";
                EXPECT_FALSE(detail::read_flat_arguments(odd_body).has_value())
                    << length << " " << at << " " << int(special);
            }
        }
    }
}

TEST(FlatArgumentsTest, CallBodiesGiveTheFullParsersValueAndErrors) {
    const char* bodies[] = {
        R"({"data":"QUJD"})", R"({"k":1.5})", R"({"k":"\u00e9"})", R"({"k":[{"a":1}]})",
        R"({"k":1,})",        R"(x)",         R"({"k":-0})",       R"({"k":1e400})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // The limits are 1048576 bytes and 128 levels, far above these bodies, so an error can
        // only concern the JSON itself.
        const auto payload = detail::read_call_payload(false, body, 1 << 20, 128);
        const std::string full = full_reading(body);
        // The expected outcome is taken from the full parser at run time, so edge cases such as -0
        // and 1e400 need no result written down here.
        if (full == "not JSON") {
            ASSERT_FALSE(payload.has_value());
            EXPECT_EQ(payload.error(), "the arguments are not JSON");
        } else {
            ASSERT_TRUE(payload.has_value());
            EXPECT_EQ(std::get<json>(*payload).dump(), full);
        }
    }
}

TEST(FlatArgumentsTest, AFlatObjectStillCountsAsOneLevelOfNesting) {
    // With a limit of 0 even {"k":"v"} is one level too deep, so the quick path must not skip the
    // nesting check.
    const auto payload = detail::read_call_payload(false, R"({"k":"v"})", 1 << 20, 0);
    ASSERT_FALSE(payload.has_value());
    EXPECT_EQ(payload.error(), "the arguments are nested more than 0 levels deep");
}

}  // namespace
}  // namespace vitrine::testing
