/*
 * Tests that the speech engine is looked for once, at the first question, and that this answer is
 * kept whether or not an engine was found. A counting probe with a changeable outcome stands in
 * for the real search.
 */
#include <gtest/gtest.h>

#include "speech/speech_engine.hpp"

namespace orvan {
namespace {

// The probe is a plain function and cannot capture, so its counter and outcome are globals, reset
// before each test.
int g_probes = 0;
std::optional<std::string_view> g_outcome;

std::optional<std::string_view> counting_probe() {
    ++g_probes;
    return g_outcome;
}

class EngineCache : public testing::Test {
  protected:
    void SetUp() override {
        g_probes = 0;
        g_outcome.reset();
    }
};

TEST_F(EngineCache, FirstLookIsKeptWhenTheEngineAppearsLater) {
    TtsEngineCache cache(counting_probe);
    // Constructing the cache does not probe yet.
    EXPECT_EQ(g_probes, 0);
    EXPECT_FALSE(cache.available());
    g_outcome = "spd-say";
    // A negative answer is kept as well, although the probe would now succeed.
    EXPECT_FALSE(cache.available());
    EXPECT_FALSE(cache.available());
    EXPECT_EQ(g_probes, 1);
}

TEST_F(EngineCache, FirstLookIsKeptWhenTheEngineGoesAway) {
    g_outcome = "spd-say";
    TtsEngineCache cache(counting_probe);
    EXPECT_TRUE(cache.available());
    g_outcome.reset();
    EXPECT_TRUE(cache.available());
    EXPECT_EQ(g_probes, 1);
}

}  // namespace
}  // namespace orvan
