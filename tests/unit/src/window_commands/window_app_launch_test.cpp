#include "window_commands/window_app_launch.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kStart = "https://panel.example.ir/app/scada?standalone=1";

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool wait_for_file(const fs::path& path) {
    for (int i = 0; i < 400 && !fs::exists(path); ++i) {
        std::this_thread::sleep_for(25ms);
    }
    return fs::exists(path);
}

// A stand-in for the program: it writes its arguments, one a line, then
// waits until the test lets it go (or gives up after a while) and says so.
class FakeProgram : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvan-open-app-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        program_ = dir_ / "orvan program";  // a blank: no shell splits the path
        std::ofstream script(program_);
        script << "#!/bin/sh\n"
               << "dir=$(dirname \"$0\")\n"
               << "printf '%s\\n' \"$#\" \"$@\" > \"$dir/args.tmp\"\n"
               << "mv \"$dir/args.tmp\" \"$dir/args\"\n"
               << "i=0\n"
               << "while [ ! -e \"$dir/release\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); "
                  "done\n"
               << "touch \"$dir/done\"\n";
        script.close();
        fs::permissions(program_, fs::perms::owner_all);
    }
    void TearDown() override {
        std::ofstream(dir_ / "release").close();
        if (fs::exists(dir_ / "args")) {
            wait_for_file(dir_ / "done");
        }
        fs::remove_all(dir_);
    }

    orvan::ProgramLocator locator() const {
        return [this]() -> support::Expected<std::string> {
            ++located_;
            return program_.string();
        };
    }

    fs::path dir_;
    fs::path program_;
    mutable int located_ = 0;
};

TEST_F(FakeProgram, StartsTheProgramOnTheSerializedAddressAndDoesNotWaitForIt) {
    const auto started =
        orvan::open_app_window_with(locator(), "HTTPS://Panel.example.IR:8443/app/x?a=1 2", kStart);
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(wait_for_file(dir_ / "args"));
    EXPECT_EQ(read_file(dir_ / "args"), "1\nhttps://panel.example.ir:8443/app/x?a=1%202\n");
    // The command came back while the new instance still runs.
    EXPECT_FALSE(fs::exists(dir_ / "done"));
    std::ofstream(dir_ / "release").close();
    EXPECT_TRUE(wait_for_file(dir_ / "done"));
}

TEST_F(FakeProgram, ShellCharactersInTheAddressReachTheProgramAsOneArgument) {
    const auto started = orvan::open_app_window_with(
        locator(), "https://panel.example.ir/app/x?q=$(touch%20pwned);x`id`&b='c'", kStart);
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(wait_for_file(dir_ / "args"));
    EXPECT_EQ(read_file(dir_ / "args"),
              "1\nhttps://panel.example.ir/app/x?q=$(touch%20pwned);x`id`&b=%27c%27\n");
}

TEST_F(FakeProgram, RefusedAddressesStartNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"/app/scada", "bad address"},
        {"not a url", "bad address"},
        {"http://panel.example.ir/app/scada", "foreign host refused"},
        {"https://other.example.ir/app/scada", "foreign host refused"},
        {"data:text/plain,x", "foreign host refused"},
    };
    for (const auto& [url, text] : cases) {
        const auto started = orvan::open_app_window_with(locator(), url, kStart);
        ASSERT_FALSE(started) << url;
        EXPECT_EQ(started.error(), text) << url;
    }
    const auto no_start = orvan::open_app_window_with(locator(), "https://panel.example.ir/", "x");
    ASSERT_FALSE(no_start);
    EXPECT_EQ(no_start.error(), "orvan_open_app_window: no panel address");
    EXPECT_EQ(located_, 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(dir_ / "args"));
}

TEST(OpenAppWindow, ProgramErrorsAreTheOperatingSystemsText) {
    const auto not_found = orvan::open_app_window_with(
        [] { return support::Expected<std::string>(std::string("/nonexistent/orvan-scada")); },
        "https://panel.example.ir/", kStart);
    ASSERT_FALSE(not_found);
    EXPECT_EQ(not_found.error(), "No such file or directory (os error 2)");

    const auto unlocatable = orvan::open_app_window_with(
        [] { return support::Expected<std::string>(support::unexpected("lost (os error 5)")); },
        "https://panel.example.ir/", kStart);
    ASSERT_FALSE(unlocatable);
    EXPECT_EQ(unlocatable.error(), "lost (os error 5)");
}

TEST(CurrentExePath, IsThisTestProgram) {
    const auto path = orvan::current_exe_path();
    ASSERT_TRUE(path) << path.error();
    EXPECT_TRUE(fs::path(*path).is_absolute());
    EXPECT_TRUE(fs::equivalent(*path, "/proc/self/exe"));
}

}  // namespace
