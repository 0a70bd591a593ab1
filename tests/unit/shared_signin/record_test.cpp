/*
 * Checks the rules of a SharedRecord and its stored JSON form. Records come about in two ways:
 * make takes a user id and a token and stamps the current time, while parse_shared_record reads
 * text and keeps the time found there. Both apply the same kind of limits to the id and the token,
 * so tables of cases run against each. to_json links the two, and its output must read back to the
 * same values.
 */
#include <gtest/gtest.h>

#include <string>

#include "shared_signin/record.hpp"
#include "shared_signin/record_reader.hpp"

namespace orvan::shared_signin {
namespace {

// Sixteen characters is the shortest token accepted, so cases that use it are refused for some
// other reason.
const std::string kToken16 = "abcdefghijklmnop";

struct RuleCase {
    const char* name;
    std::string user_id;
    std::string token;
    bool accepted;
};

// Holds no state; it only gives the parameterised tests a suite to belong to.
class RecordRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RecordRules, MakeAppliesEveryRule) {
    const RuleCase& c = GetParam();
    const auto record = SharedRecord::make(c.user_id, c.token);
    // Stops here on a mismatch, so the checks below run only for a record that was meant to be
    // accepted.
    ASSERT_EQ(record.has_value(), c.accepted);
    if (record) {
        EXPECT_EQ(record->v(), 1);
        EXPECT_EQ(record->user_id(), c.user_id);
        EXPECT_EQ(record->refresh_token(), c.token);
        // Shows that the time is in milliseconds: a present-day count of seconds has ten digits
        // and would stay far below this bound.
        EXPECT_GT(record->updated_at(), 1'600'000'000'000);
    }
}

// Lengths are tested on both sides of each limit: 64 and 65 for the id, 15 and 16 as well as 4096
// and 4097 for the token. The tokens with a space, a percent sign or a non-ASCII letter are longer
// than 16 bytes, so the character alone gets them refused. The id allows underscore and dash but
// no dot, while the token also allows + . / = and ~.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRules,
    ::testing::Values(RuleCase{"UserId64", std::string(64, 'u'), kToken16, true},
                      RuleCase{"UserId65", std::string(65, 'u'), kToken16, false},
                      RuleCase{"UserIdEmpty", "", kToken16, false},
                      RuleCase{"UserIdDot", "a.b", kToken16, false},
                      RuleCase{"UserIdUnderscoreDash", "A_z-09", kToken16, true},
                      RuleCase{"UserIdNonAscii", "\xC3\xA9", kToken16, false},
                      RuleCase{"Token16", "u", kToken16, true},
                      RuleCase{"Token15", "u", std::string(15, 't'), false},
                      RuleCase{"Token4096", "u", std::string(4096, 't'), true},
                      RuleCase{"Token4097", "u", std::string(4097, 't'), false},
                      RuleCase{"TokenSpace", "u", "abcdefgh ijklmnop", false},
                      RuleCase{"TokenPercent", "u", "abcdefgh%ijklmnop", false},
                      RuleCase{"TokenNonAscii", "u", "abcdefgh\xC3\xA9ijklmnop", false},
                      RuleCase{"TokenAllPunctuation", "u", "ab+-./=_~cdefghi", true}),
    [](const auto& info) { return info.param.name; });

TEST(RecordJson, IsCompactInFieldOrder) {
    // The record is parsed and not made, because make would stamp the clock and the exact text
    // could not be known beforehand.
    const auto record = parse_shared_record(
        R"({"v":1,"user_id":"u-1","refresh_token":"ab/+=.~_-cdefghij","updated_at":0})");
    ASSERT_TRUE(record);
    // The slash in the token must come out without a backslash, and no white space may be added.
    EXPECT_EQ(record->to_json(),
              R"({"v":1,"user_id":"u-1","refresh_token":"ab/+=.~_-cdefghij","updated_at":0})");
}

TEST(RecordJson, MadeRecordReadsBackEqual) {
    const auto made = SharedRecord::make("user", kToken16);
    ASSERT_TRUE(made);
    const auto read = parse_shared_record(made->to_json());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->user_id(), "user");
    EXPECT_EQ(read->refresh_token(), kToken16);
    // Equality to the millisecond shows that reading does not stamp a new time.
    EXPECT_EQ(read->updated_at(), made->updated_at());
}

// `text` is the complete stored form, including white space or bytes around the JSON.
struct ReadCase {
    const char* name;
    std::string text;
    bool accepted;
};

class RecordReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReader, AcceptsOnlyTheStoredForms) {
    const ReadCase& c = GetParam();
    const auto record = parse_shared_record(c.text);
    ASSERT_EQ(record.has_value(), c.accepted) << c.text;
    if (record) {
        // Every accepted case carries the same id and token, whatever its layout, so one pair of
        // expectations serves the whole table.
        EXPECT_EQ(record->user_id(), "u1");
        EXPECT_EQ(record->refresh_token(), kToken16);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReader,
    ::testing::Values(
        ReadCase{"Plain",
                 R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                 true},
        ReadCase{
            "ReverseOrderWithExtraKey",
            R"({"updated_at":5,"x":[{"v":2,"user_id":1}],"refresh_token":"abcdefghijklmnop","user_id":"u1","v":1})",
            true},
        ReadCase{"WhiteSpaceAround",
                 " \t\r\n{\"v\":1,\"user_id\":\"u1\",\"refresh_token\":\"abcdefghijklmnop\","
                 "\"updated_at\":5}\n ",
                 true},
        ReadCase{"Array", R"([1,"u1","abcdefghijklmnop",5])", true},
        ReadCase{"ArrayOfThree", R"([1,"u1","abcdefghijklmnop"])", false},
        ReadCase{"ArrayOfFive", R"([1,"u1","abcdefghijklmnop",5,6])", false},
        ReadCase{"ArrayWithNested", R"([1,"u1","abcdefghijklmnop",[5]])", false},
        ReadCase{
            "EscapedText",
            R"({"v":1,"user_id":"\u0075\u0031","refresh_token":"abcdefghijklmnop","updated_at":5})",
            true},
        ReadCase{
            "EscapeDecodedBeforeRules",
            R"({"v":1,"user_id":"u\u002e1","refresh_token":"abcdefghijklmnop","updated_at":5})",
            false},
        ReadCase{
            "NegativeTime",
            R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":-9223372036854775808})",
            true},
        ReadCase{
            "TimeBeyondRange",
            R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":9223372036854775808})",
            false},
        ReadCase{"TimeWithFraction",
                 R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5.0})",
                 false},
        ReadCase{"Version2",
                 R"({"v":2,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                 false},
        ReadCase{"Version256",
                 R"({"v":256,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                 false},
        ReadCase{"VersionFloat",
                 R"({"v":1.0,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                 false},
        ReadCase{"VersionExponent",
                 R"({"v":1e0,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                 false},
        ReadCase{"VersionString",
                 R"({"v":"1","user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
                 false},
        ReadCase{
            "VersionTwice",
            R"({"v":1,"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5})",
            false},
        ReadCase{"MissingKey", R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop"})",
                 false},
        ReadCase{"NullField",
                 R"({"v":1,"user_id":null,"refresh_token":"abcdefghijklmnop","updated_at":5})",
                 false},
        ReadCase{"ShortToken", R"({"v":1,"user_id":"u1","refresh_token":"abc","updated_at":5})",
                 false},
        ReadCase{"TrailingText",
                 R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5}x)",
                 false},
        ReadCase{"TwoValues",
                 R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":5}{})",
                 false},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF{\"v\":1,\"user_id\":\"u1\",\"refresh_token\":\"abcdefghijklmnop\","
                 "\"updated_at\":5}",
                 false},
        ReadCase{"NotJson", "hello", false}, ReadCase{"Empty", "", false},
        ReadCase{"Scalar", "1", false}),
    [](const auto& info) { return info.param.name; });

// A time before 1970 is kept as it is, neither refused nor replaced by the clock.
TEST(RecordReader, KeepsTheStoredTime) {
    const auto record = parse_shared_record(
        R"({"v":1,"user_id":"u1","refresh_token":"abcdefghijklmnop","updated_at":-42})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->updated_at(), -42);
}

}  // namespace
}  // namespace orvan::shared_signin
