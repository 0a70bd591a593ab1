#include "shell/command_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "orvan/config/access.hpp"

namespace orvan {
namespace {

TEST(CommandTable, NamesAreUniqueAndFound) {
    std::set<std::string_view> names;
    for (const CommandEntry& entry : command_table()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(find_command(entry.name), &entry);
        EXPECT_NE(entry.body, nullptr);
    }
}

TEST(CommandTable, ReadinessAndGateRunOnTheEventLoop) {
    for (const char* name : {"orvan_app_ready", "orvan_gate_open", "orvan_gate_show"}) {
        const CommandEntry* entry = find_command(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->runs_on, RunsOn::EventLoop);
    }
    EXPECT_EQ(find_command("orvan_gate_open")->body, find_command("orvan_gate_show")->body);
}

TEST(CommandTable, OnlyExactNamesMatch) {
    for (const char* name :
         {"ORVAN_APP_READY", "orvan_app_ready ", " orvan_app_ready", "orvan_app_read",
          "orvan_app_ready\n", "kimo_devtools", "kimo_private_window", "kimo_set_options", ""}) {
        EXPECT_EQ(find_command(name), nullptr) << name;
    }
    EXPECT_EQ(find_command(std::string_view("orvan_app_ready\0x", 17)), nullptr);
}

// The access table lets through only the names config lists; a command
// missing there would be refused before it runs.
TEST(CommandTable, EveryCommandIsInTheAccessList) {
    const std::vector<std::string_view>& allowed = config::own_command_names();
    for (const CommandEntry& entry : command_table()) {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), entry.name), allowed.end())
            << entry.name << " is in the command table but not in config::own_command_names()";
    }
}

// Config's names the shell does not answer: the family's pages call them,
// and are let through to hear "not found", as from a shell without them.
// Every other name in the access list has its entry in the command table.
TEST(CommandTable, EveryAccessNameIsACommandOrKnownUnanswered) {
    constexpr std::array<std::string_view, 3> kAllowedUnanswered = {
        "kimo_devtools", "kimo_private_window", "kimo_set_options"};
    for (const std::string_view name : config::own_command_names()) {
        const bool unanswered = std::find(kAllowedUnanswered.begin(), kAllowedUnanswered.end(),
                                          name) != kAllowedUnanswered.end();
        if (unanswered) {
            EXPECT_EQ(find_command(name), nullptr) << name;
        } else {
            EXPECT_NE(find_command(name), nullptr)
                << name << " is in config::own_command_names() but not in the command table";
        }
    }
}

}  // namespace
}  // namespace orvan
