#include "shell/command_table.hpp"

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
}  // namespace orvan
