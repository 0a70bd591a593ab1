#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "env_guard.hpp"
#include "shared_signin/enabled.hpp"

namespace orvan::shared_signin {
namespace {

using testing::EnvGuard;

TEST(SharedSigninSwitch, OnlyATrimmedZeroTurnsItOff) {
    const struct {
        std::optional<std::string> value;
        bool enabled;
    } cases[] = {{std::nullopt, true},
                 {"", true},
                 {"1", true},
                 {"false", true},
                 {"00", true},
                 {"0", false},
                 {" 0 ", false},
                 {"0\n", false},
                 {"\xC2\xA0"
                  "0",
                  false},
                 {"\xFF", true},
                 {"0x", true}};
    for (const auto& c : cases) {
        EnvGuard env("ORVAN_SHARED_SIGNIN", c.value);
        EXPECT_EQ(shared_signin_enabled(), c.enabled) << c.value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace orvan::shared_signin
