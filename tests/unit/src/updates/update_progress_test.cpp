#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "updates/update_progress.hpp"

namespace {

struct PercentCase {
    std::uint64_t received, total;
    std::int32_t percent;
};

TEST(ProgressPercent, RoundsHalfAwayFromZeroAndStopsAt100) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const PercentCase cases[] = {
        {0, 0, -1},      {12345, 0, -1},  {0, 200, 0},          {1, 200, 1},
        {1, 201, 0},     {199, 200, 100}, {397, 400, 99},       {200, 200, 100},
        {900, 200, 100}, {kMax, 1, 100},  {kMax / 2, kMax, 50},
    };
    for (const PercentCase& c : cases) {
        EXPECT_EQ(orvan::progress_percent(c.received, c.total), c.percent)
            << c.received << " of " << c.total;
    }
}

TEST(ProgressPayload, CarriesTheThreeNumbersInOrder) {
    const nlohmann::ordered_json payload = orvan::progress_payload({5, 0, -1});
    EXPECT_EQ(payload.dump(), R"({"received":5,"total":0,"percent":-1})");
    EXPECT_TRUE(payload["received"].is_number_unsigned());
}

}  // namespace
