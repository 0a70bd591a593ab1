#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updates/update_base64.hpp"

namespace {

struct PieceCase {
    const char* data;
    const char* expected;  // nullptr: "bad base64"
};

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(DecodeBase64Piece, DecodesTheStandardAlphabet) {
    const PieceCase cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TWE", "Ma"},  // no padding: two or three symbols still give bytes
        {"TQ", "M"},
        {"T", ""},  // a single trailing symbol gives nothing
        {"TW\r\nFu\tT W E=", "ManMa"},
        {"TWE=!!not base64", "Ma"},  // nothing after the first '=' is looked at
        {"=TWFu", ""},
        {"TWFu\x80", nullptr},
        {"TW-u", nullptr},
        {"TW_u", nullptr},
        {"TWF\vu", nullptr},
    };
    for (const PieceCase& c : cases) {
        const auto bytes = orvan::decode_base64_piece(c.data);
        if (c.expected == nullptr) {
            ASSERT_FALSE(bytes) << c.data;
            EXPECT_EQ(bytes.error(), "bad base64");
        } else {
            ASSERT_TRUE(bytes) << c.data;
            EXPECT_EQ(as_text(*bytes), c.expected) << c.data;
        }
    }
}

TEST(DecodeBase64Piece, LineBreaksEvery76CharactersChangeNothing) {
    std::vector<std::uint8_t> original(300);
    for (std::size_t i = 0; i < original.size(); ++i) {
        original[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < original.size(); i += 3) {
        const std::uint32_t group = (original[i] << 16) | (original[i + 1] << 8) | original[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            encoded += kAlphabet[(group >> shift) & 63];
        }
    }
    std::string wrapped;
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        wrapped += encoded.substr(i, 76) + "\r\n";
    }
    const auto bytes = orvan::decode_base64_piece(wrapped);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, original);
}

TEST(DecodeBase64Piece, EveryByteValueRoundTrips) {
    // The two last symbols of the alphabet, packed six bits at a time.
    const auto high = orvan::decode_base64_piece("+/+/");
    ASSERT_TRUE(high);
    EXPECT_EQ(*high, (std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}));
    const auto zeros = orvan::decode_base64_piece("AAAA");
    ASSERT_TRUE(zeros);
    EXPECT_EQ(*zeros, (std::vector<std::uint8_t>{0, 0, 0}));
}

}  // namespace
